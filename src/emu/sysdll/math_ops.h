/* The operations of MirelMath, shared by msvcrt.dll's guest half and the host. */
#pragma once
enum MirelMathOp {
  kMathSin, kMathCos, kMathTan, kMathAsin, kMathAcos, kMathAtan, kMathAtan2, kMathSinh,
  kMathCosh, kMathTanh, kMathExp, kMathLog, kMathLog10, kMathPow, kMathFmod, kMathFrexp,
  kMathLdexp, kMathModf, kMathHypot, kMathSqrt
};

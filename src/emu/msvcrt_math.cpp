// msvcrt's math functions computed by the host's libm, one host call each: the guest half of
// msvcrt.dll passes the operation and its arguments (sysdll/math_ops.h). Domain and range
// errors set the guest's errno as msvcrt does.
#include <cerrno>
#include <cmath>

#include "emu/msvcrt_runtime.h"
#include "emu/sysdll/math_ops.h"

namespace mirel::emu {
namespace {

// MirelMath(op, const double in[2], double out[2])
void MirelMathFn(HostCall& c) {
  double in[2], out[2] = {};
  c.m.Read(c.Arg(1), in, sizeof in);
  double x = in[0], y = in[1];
  errno = 0;
  switch (c.Arg(0)) {
    case kMathSin: out[0] = std::sin(x); break;
    case kMathCos: out[0] = std::cos(x); break;
    case kMathTan: out[0] = std::tan(x); break;
    case kMathAsin: out[0] = std::asin(x); break;
    case kMathAcos: out[0] = std::acos(x); break;
    case kMathAtan: out[0] = std::atan(x); break;
    case kMathAtan2: out[0] = std::atan2(x, y); break;
    case kMathSinh: out[0] = std::sinh(x); break;
    case kMathCosh: out[0] = std::cosh(x); break;
    case kMathTanh: out[0] = std::tanh(x); break;
    case kMathExp: out[0] = std::exp(x); break;
    case kMathLog: out[0] = std::log(x); break;
    case kMathLog10: out[0] = std::log10(x); break;
    case kMathPow: out[0] = std::pow(x, y); break;
    case kMathFmod: out[0] = std::fmod(x, y); break;
    case kMathHypot: out[0] = std::hypot(x, y); break;
    case kMathSqrt: out[0] = std::sqrt(x); break;
    case kMathLdexp: out[0] = std::ldexp(x, static_cast<int>(y)); break;
    case kMathFrexp: {
      int exponent = 0;
      out[0] = std::frexp(x, &exponent);
      out[1] = exponent;
      break;
    }
    case kMathModf: out[0] = std::modf(x, &out[1]); break;
    default: out[0] = std::nan("");
  }
  if (errno) SetErrno(c.m, MsvcrtErrno(errno));
  c.m.Write(c.Arg(2), out, sizeof out);
}

const HostEntry kFunctions[] = {
    {"MirelMath", MirelMathFn},
};

}  // namespace

std::span<const HostEntry> MsvcrtMathFunctions() { return kFunctions; }

}  // namespace mirel::emu

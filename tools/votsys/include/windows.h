/* windows.h of the vot compiler root: the MinGW-w64 header further along the include path.
   Its presence also marks this directory tree as a compiler root. */
#include_next <windows.h>

// Every public header of the fiscal and bank libraries in one translation
// unit: the names they put in the global namespace must not clash, so that a
// program may use any of them together. The includes are listed from the
// folders each time CMake runs, so a new header joins the check by itself.
#include "cabecalhos_publicos.inc"

int main()
{
    return 0;
}

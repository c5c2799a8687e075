/* The SDCC test program: decompresses the stream whose address the harness leaves at 0x0e00 into the
 * destination at 0x0e02, through zx0_decompress.h as a C game would call it. */
#include "zx0_decompress.h"

int main(void) {
    const void *const *parameters = (const void *const *)0x0e00;
    zx0_decompress(parameters[0], (void *)parameters[1]);
    return 0;
}

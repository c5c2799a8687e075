/* The SDCC test program: decompresses the stream whose address the harness leaves at 0x0e00 into the
 * destination at 0x0e02, through zx0_decompress.h or zx0_decompress_fast.h as a C game would call them:
 * the byte at 0x0e04 chooses the small routine (0) or the fast one (1). */
#include "zx0_decompress.h"
#include "zx0_decompress_fast.h"

int main(void) {
    const void *const *parameters = (const void *const *)0x0e00;
    if (*(const unsigned char *)0x0e04 == 0) {
        zx0_decompress(parameters[0], (void *)parameters[1]);
    } else {
        zx0_decompress_fast(parameters[0], (void *)parameters[1]);
    }
    return 0;
}

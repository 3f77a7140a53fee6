/*
 * Makes pipes through pipe2, so the flags hold from creation.
 */
#include "platform/CPipeMaker.h"

#include <fcntl.h>
#include <unistd.h>

bool CPipeMaker::Make(int (&fds)[2], int flags) {
    return ::pipe2(fds, flags) == 0;
}

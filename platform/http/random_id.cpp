/*
 * Takes 16 bytes from the kernel's random source and overwrites six of their bits with the UUID
 * marks, which leaves 122 random ones.
 */
#include "platform/http/random_id.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace plat {

namespace {

bool ReadUrandom(uint8_t* out, size_t size) {
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes means end of file, which would loop forever if it were retried.
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fd);
    return got == size;
}

}  // namespace

bool NewRandomId(RandomId* out) {
    size_t got = 0;
    while (got < out->size()) {
        ssize_t n = getrandom(out->data() + got, out->size() - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // ENOSYS means a kernel without getrandom; the device then fills the array again from
            // its first byte. After a failure *out may be partly written.
            if (errno != ENOSYS || !ReadUrandom(out->data(), out->size()))
                return false;
            got = out->size();
            break;
        }
        got += size_t(n);
    }
    (*out)[6] = uint8_t(((*out)[6] & 0x0F) | 0x40);  // version 4
    (*out)[8] = uint8_t(((*out)[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return true;
}

std::string FormatRandomId(const RandomId& id) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < id.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits: 32 digits and 4
        // hyphens, 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[id[i] >> 4];
        text += kHex[id[i] & 0x0F];
    }
    return text;
}

}  // namespace plat

#include "records/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kyn {

void open_missing_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: this one, the lower ones being open by now.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd) ::_exit(1);
  }
}

}  // namespace kyn

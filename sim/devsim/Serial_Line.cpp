#include "sim/devsim/Serial_Line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace devsim {

Serial_Line::~Serial_Line() {
    if (!link_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
    }
    if (master_ >= 0) ::close(master_);
}

bool Serial_Line::Create(const std::filesystem::path& link, std::string& error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error = std::string("no terminal name: ") + std::strerror(errno);
        return false;
    }
    terminal_ = name;
    // Raw while it is open: the termios of a pair are the far side's and stay while the pair
    // lives, so a peer that opens the far side without setting modes still gets every byte as
    // sent.
    int far = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (far < 0) {
        error = "cannot open " + terminal_ + ": " + std::strerror(errno);
        return false;
    }
    termios mode{};
    if (::tcgetattr(far, &mode) == 0) {
        ::cfmakeraw(&mode);
        (void)::tcsetattr(far, TCSANOW, &mode);
    }
    ::close(far);

    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    std::error_code failed;
    std::filesystem::create_symlink(terminal_, link, failed);
    if (failed) {
        error = "cannot make " + link.string() + ": " + failed.message();
        return false;
    }
    link_ = link;
    return true;
}

int Serial_Line::Duplicate_Device_Side() const {
    return master_ < 0 ? -1 : ::fcntl(master_, F_DUPFD_CLOEXEC, 0);
}

int Serial_Line::Open_Far_Side() const {
    return terminal_.empty() ? -1 : ::open(terminal_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace devsim

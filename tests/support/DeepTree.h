#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <string>

// Folders nested, each made relative to the one before, until the path of the deepest is
// longer than the system takes whole (PATH_MAX), with a file holding content in each
// (f1.sql, f2.sql, ... from the top). Answers the path of the first folder beyond it, or empty when the tree cannot be
// made.
inline std::string MakeTooDeepTree(const std::string& root, const std::string& content = "") {
    const std::string name(200, 'd');
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path = root;
    std::string tooLong;
    for (int depth = 1; fd >= 0 && tooLong.empty(); ++depth) {
        const std::string fileName = "f" + std::to_string(depth) + ".sql";
        const int file = ::openat(fd, fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file < 0 || ::write(file, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
            ::close(file);
            ::close(fd);
            return {};
        }
        ::close(file);
        path += name + "/";
        if (path.size() >= PATH_MAX)
            tooLong = path;
        const int next = ::mkdirat(fd, name.c_str(), 0700) == 0
                             ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(fd);
        fd = next;
        if (fd < 0)
            return {};
    }
    ::close(fd);
    return tooLong;
}

// Removes what MakeTooDeepTree made under root: a tree deeper than PATH_MAX is removed by
// relative steps, as rm takes them (the temporary folder's own removal cannot).
inline bool RemoveDeepTree(const std::string& root) {
    return std::system(("rm -rf '" + root + std::string(200, 'd') + "'").c_str()) == 0;
}
#endif

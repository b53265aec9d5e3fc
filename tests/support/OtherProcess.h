#pragma once

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace vantor::test {

// Another copy of the program on the same data folder: a forked child that runs a body and
// trades single characters with the test through two pipes. Fork it before the test takes
// any row lock, since a child shares the locks of the descriptors it inherits.
class OtherProcess {
public:
    // Forks; the child runs body(*this) and ends there.
    explicit OtherProcess(const std::function<void(OtherProcess&)>& body) {
        if (pipe(m_toChild) != 0 || pipe(m_toParent) != 0)
            return;
        m_pid = fork();
        m_inChild = m_pid == 0;
        // Each side keeps only its own ends, so that a side that goes ends the other's read.
        closeEnd(m_inChild ? m_toChild[1] : m_toChild[0]);
        closeEnd(m_inChild ? m_toParent[0] : m_toParent[1]);
        if (m_inChild) {
            body(*this);
            _exit(0);
        }
    }
    ~OtherProcess() {
        for (int* fd : {&m_toChild[0], &m_toChild[1], &m_toParent[0], &m_toParent[1]})
            closeEnd(*fd);
        if (m_pid > 0) {
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // Sends a character to the other side.
    void send(char c) { (void)!write(m_inChild ? m_toParent[1] : m_toChild[1], &c, 1); }
    // Waits for the other side's next character; 0 when it has gone.
    char receive() {
        char c = 0;
        return read(m_inChild ? m_toChild[0] : m_toParent[0], &c, 1) == 1 ? c : 0;
    }

private:
    static void closeEnd(int& fd) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_inChild = false;
};

} // namespace vantor::test

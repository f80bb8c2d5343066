/*
 * Runs a child program with pipes to its standard input and output, for tests that need more than
 * one process. The constructor starts the child once; on any failure Started stays false and reads
 * return nothing. ReadLine takes bytes one at a time up to a newline. Kill, also run by the
 * destructor, ends the child, waits for it and closes the parent's pipe ends. It is guarded by
 * started_, so a second call does nothing. Copying is deleted because each object owns its process
 * and pipe handles. Standard error stays shared with the test.
 */
#pragma once

// A child program with pipes to its standard input and output, started the same way on
// POSIX (fork/exec) and Windows (CreateProcess), for tests that need several processes.

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args) { Start(program, args); }
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when a pipe, the fork or the process creation failed.
    bool Started() const { return started_; }

    // The next line of the child's output without its end, or what came before the end of output.
    std::string ReadLine() {
        std::string line;
        char ch;
        // The loop stops at a newline or when no byte can be read, so at end of output the partial
        // line is answered. Carriage returns are dropped, so CRLF output reads like LF output.
        while (ReadByte(ch) && ch != '\n')
            if (ch != '\r')
                line += ch;
        return line;
    }

    // Ends the child at once, as a crash or a task manager would, and waits for it.
#ifdef _WIN32
    void Kill() {
        // Without this guard a second call, such as the destructor's after an explicit Kill, would
        // act on closed handles.
        if (!started_)
            return;
        ::TerminateProcess(process_, 9);
        ::WaitForSingleObject(process_, INFINITE);
        ::CloseHandle(process_);
        ::CloseHandle(in_);
        ::CloseHandle(out_);
        started_ = false;
    }

private:
    // Each argument is wrapped in double quotes, so an argument holding spaces stays one argument.
    static std::string Quote(const std::string& s) { return "\"" + s + "\""; }

    void Start(const std::string& program, const std::vector<std::string>& args) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        // Both pipes are made inheritable, then the parent's ends are marked not inheritable, so
        // the child receives only its own ends.
        if (!::CreatePipe(&childIn, &in_, &inherit, 0) || !::CreatePipe(&out_, &childOut, &inherit, 0))
            return;
        ::SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        std::string cmd = Quote(program);
        for (const auto& a : args)
            cmd += " " + Quote(a);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = childIn;
        si.hStdOutput = childOut;
        si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION pi{};
        // CreateProcessA takes a writable command line, hence cmd.data(); inheritance is on so the
        // child's pipe ends become its standard handles.
        started_ = ::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi) != 0;
        ::CloseHandle(childIn);
        ::CloseHandle(childOut);
        // Closing the child's ends in the parent lets a read see end of output once the child
        // exits.
        if (!started_)
            return;
        ::CloseHandle(pi.hThread);
        process_ = pi.hProcess;
    }
    bool ReadByte(char& ch) {
        DWORD got = 0;
        // ReadFile blocks until a byte arrives or the write end is closed.
        return started_ && ::ReadFile(out_, &ch, 1, &got, nullptr) && got == 1;
    }

    HANDLE process_ = nullptr;
    HANDLE in_ = nullptr;
    HANDLE out_ = nullptr;
#else
    void Kill() {
        if (!started_)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(in_);
        ::close(out_);
        started_ = false;
    }

private:
    void Start(const std::string& program, const std::vector<std::string>& args) {
        int toChild[2], fromChild[2];
        // O_CLOEXEC keeps these descriptors from crossing exec, except the copies dup2 places on 0
        // and 1, which do not carry the flag.
        if (::pipe2(toChild, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fromChild, O_CLOEXEC) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return;
        }
        // execv needs an argv of char* with the program as argv[0] and a null at the end; the
        // strings are not changed, which makes the const_cast harmless.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = ::fork();
        // In the child, the pipe ends replace standard input and output before execv. If execv
        // returns, _exit(127) ends the child without running the parent's atexit handlers or
        // flushing its buffers.
        if (pid_ == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        // The parent keeps the write end of the input pipe and the read end of the output pipe.
        in_ = toChild[1];
        out_ = fromChild[0];
        // A failed fork returns -1, so the parent's ends are closed and Started answers false.
        started_ = pid_ > 0;
        if (!started_) {
            ::close(in_);
            ::close(out_);
        }
    }
    // read blocks until a byte arrives; 0 at end of output, or -1, ends ReadLine.
    bool ReadByte(char& ch) { return started_ && ::read(out_, &ch, 1) == 1; }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
#endif
    bool started_ = false;
};

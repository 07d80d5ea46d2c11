// Running the built QXW.EXE as a child for the print program's tests.
#include "tests/printer/qxw_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

// Starts the program under test as a child, with its standard output and error on two pipes, and
// hands back what it wrote with its exit status. The run goes in a fixed order: pipes, argument
// and environment words, spawn, reading both pipes, then waiting for the child. The two strings
// below are shared by later runs, so a test that changes one changes the runs after it.
extern char** environ;

std::string qxw_run_locale = "C.UTF-8";
std::string qxw_run_program = QXW_EXE;

namespace {

// The test's environment less the words that choose a language, and the
// locale the run is to have.
std::vector<std::string> child_environment() {
    std::vector<std::string> words;
    for (char** word = environ; *word; ++word) {
        std::string w = *word;
        bool language = false;
        // The '=' belongs to the match: "LANG=" drops LANG=de but not LANGUAGE=de, which needs its
        // own entry.
        for (const char* name : {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="})
            language = language || w.rfind(name, 0) == 0;
        if (!language) words.push_back(w);
    }
    words.push_back("LC_ALL=" + qxw_run_locale);
    return words;
}

// Reads both pipes in turn, since a child blocked on one full pipe would never finish the other.
// Ends when both are closed, or when 30 seconds pass with nothing from either.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_count = 2;
    char buffer[4096];
    while (open_count > 0 && poll(fds, 2, 30000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                // poll skips a negative descriptor, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open_count;
            } else {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
}

}  // namespace

QxwRun run_qxw(const std::vector<std::string>& args, const std::string& dir, int memory, const std::string& input) {
    QxwRun run;
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return run;
    std::vector<char*> argv;
    std::string program = qxw_run_program;
    argv.push_back(program.data());
    // argv points into these strings, so they must live until the spawn.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    // Actions run in the order added: a relative input path is opened before the change to dir.
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY | O_NOCTTY, 0);
    if (memory >= 0) {
        posix_spawn_file_actions_adddup2(&actions, memory, 3);
    } else {
        posix_spawn_file_actions_addclose(&actions, 3);
    }
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    std::vector<std::string> words = child_environment();
    std::vector<char*> envp;
    for (std::string& w : words) envp.push_back(w.data());
    envp.push_back(nullptr);
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, its reads would never see end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned == 0) drain(out_pipe[0], err_pipe[0], run.out, run.err);
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The value of the first "name=value" line, or empty if there is none; "page" does not match
// "pages=2".
std::string shown(const std::string& out, const std::string& name) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, name.size() + 1, name + "=") == 0) return line.substr(name.size() + 1);
    return "";
}

// A file that cannot be opened reads as empty.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

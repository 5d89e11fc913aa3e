// PeerListener.cpp: one poll loop reads the requests; a bounded pool of
// workers serves those that wait for a window's thread.
#include "user/PeerListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "kernel/Files.h"

namespace vell::ui {

using namespace peer;

// Opens a Unix stream socket, then hands it to a detached thread running AcceptLoop, which holds
// each accepted connection until its request is complete. The request then becomes a Job that
// carries the descriptor: Serve answers it on the poll thread, or Queue passes it through jobs_ to
// a WorkerLoop, which ends in Serve as well. open_ goes up on accept and down in CloseConnection,
// on whichever thread finishes, while the job list and the worker counts are guarded by jobsMu_.
// The detached threads use this object, so it must outlive them.
DWORD PeerListener::Start(const std::string& path) {
    sockaddr_un addr{};
    // An equal length is refused too, since the terminating NUL needs a byte: of the 108 bytes on
    // Linux, 107 are left for the path.
    if (path.size() >= sizeof addr.sun_path) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return ERROR_FILENAME_EXCED_RANGE;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        vell::SetLastErrorFromErrno(errno);
        return GetLastError();
    }
    // A socket file left at this path would make bind fail with EADDRINUSE. Usually there is none,
    // so the result is ignored.
    unlink(path.c_str());
    if (bind(fd, (sockaddr*)&addr, sizeof addr) != 0 || listen(fd, kMaxConnections) != 0) {
        vell::SetLastErrorFromErrno(errno);
        close(fd);
        return GetLastError();
    }
    chmod(path.c_str(), 0600);
    try {
        std::thread([this, fd] { AcceptLoop(fd); }).detach();
    } catch (const std::system_error&) {
        close(fd);
        unlink(path.c_str());
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return NO_ERROR;
}

void PeerListener::AcceptLoop(int listenFd) {
    struct Incoming {
        int fd;
        FrameReader reader;
        uint64_t deadline;
    };
    std::deque<Incoming> reading;  // oldest first
    std::vector<pollfd> fds;
    uint64_t acceptAgainAt = 0;    // out of descriptors: the backlog waits a moment
    for (;;) {
        try {
            uint64_t now = NowMs();
            bool accepting = now >= acceptAgainAt;
            fds.clear();
            // poll skips a negative descriptor, so slot 0 stays the listener's even during a
            // pause, and reading[i] is found at fds[i + 1].
            fds.push_back(pollfd{accepting ? listenFd : -1, POLLIN, 0});
            uint64_t wake = accepting ? 0 : acceptAgainAt;
            for (const Incoming& in : reading) {
                fds.push_back(pollfd{in.fd, POLLIN, 0});
                if (!wake || in.deadline < wake) wake = in.deadline;
            }
            // A wake of 0 means that nothing is due, and the wait is endless. With now at 10500
            // and the nearest deadline at 12000 it is 1500 ms; a deadline already past gives 0.
            int wait = wake ? (int)(wake > now ? wake - now : 0) : -1;
            if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) {
                // No memory for the poll set: give the pending requests up rather than spin.
                for (const Incoming& in : reading) CloseConnection(in.fd);
                reading.clear();
                acceptAgainAt = NowMs() + 50;
                continue;
            }
            now = NowMs();
            std::deque<Incoming> still;
            for (size_t i = 0; i < reading.size(); ++i) {
                Incoming& in = reading[i];
                if (fds[i + 1].revents) {
                    FrameReader::Status st = in.reader.ReadFrom(in.fd);
                    if (st == FrameReader::kDone) {
                        // The descriptor moves on with the job. The continue below leaves it out
                        // of still without closing it, because Serve or Queue sees to that.
                        Job job{in.fd, in.reader.Type(), std::move(in.reader.Payload())};
                        if (waits_(job.type)) Queue(std::move(job));
                        else Serve(std::move(job));
                        continue;
                    }
                    if (st == FrameReader::kFailed) {
                        CloseConnection(in.fd);
                        continue;
                    }
                }
                if (now >= in.deadline) {
                    CloseConnection(in.fd);
                    continue;
                }
                still.push_back(std::move(in));
            }
            reading.swap(still);
            if (!accepting || !(fds[0].revents & POLLIN)) continue;
            for (;;) {
                int c = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (c < 0) {
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    // Giving up the oldest unfinished request frees a descriptor for the
                    // connection that waits.
                    if ((errno == EMFILE || errno == ENFILE) && !reading.empty()) {
                        CloseConnection(reading.front().fd);
                        reading.pop_front();
                        continue;
                    }
                    // The waiting backlog would keep the listener readable and poll would return
                    // at once, so the listener leaves the poll set for 50 ms.
                    if (errno != EAGAIN && errno != EWOULDBLOCK) acceptAgainAt = now + 50;
                    break;
                }
                // The connection is not counted in open_ yet, hence the plain close;
                // CloseConnection would lower the count once too often.
                if (!SameUser(c)) {
                    close(c);
                    continue;
                }
                // open_ also counts queued and served jobs, so the limit can be reached while
                // reading is empty.
                if (open_ >= kMaxConnections) {
                    if (reading.empty()) {
                        close(c);  // every connection is being answered: refused
                        continue;
                    }
                    CloseConnection(reading.front().fd);
                    reading.pop_front();
                }
                ++open_;
                reading.push_back(Incoming{c, FrameReader(maxRequest_), now + kRequestTimeoutMs});
            }
        } catch (const std::exception&) {
            acceptAgainAt = NowMs() + 50;  // out of memory: a moment later
        }
    }
}

void PeerListener::Serve(Job job) {
    try {
        Bytes reply = answer_(job.type, job.request);
        SendFrame(job.fd, kReplyType, reply, NowMs() + kRequestTimeoutMs);
    } catch (const std::exception&) {
        // No memory for the answer: the peer sees the connection close.
    }
    CloseConnection(job.fd);
}

void PeerListener::Queue(Job job) {
    std::unique_lock<std::mutex> lk(jobsMu_);
    jobs_.push_back(std::move(job));
    if (idleWorkers_ == 0 && workers_ < kWorkers) {
        try {
            // The new thread blocks on jobsMu_ until this call releases it. Its wait tests jobs_
            // first, so it finds the job even if the notify came earlier.
            std::thread([this] { WorkerLoop(); }).detach();
            ++workers_;
        } catch (const std::system_error&) {
            // Fewer workers; the request waits for one of them.
        }
    }
    // With no worker at all nobody would take the job. The lock is still held, so the last entry
    // is the one just added.
    if (workers_ == 0) {
        Job refused = std::move(jobs_.back());
        jobs_.pop_back();
        lk.unlock();
        CloseConnection(refused.fd);
        return;
    }
    jobsCv_.notify_one();
}

void PeerListener::WorkerLoop() {
    std::unique_lock<std::mutex> lk(jobsMu_);
    for (;;) {
        ++idleWorkers_;
        jobsCv_.wait(lk, [this] { return !jobs_.empty(); });
        --idleWorkers_;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Answering may wait for a window's thread; without the lock, Queue and the other workers
        // can go on meanwhile.
        lk.unlock();
        Serve(std::move(job));
        lk.lock();
    }
}

void PeerListener::CloseConnection(int fd) {
    close(fd);
    --open_;
}

}  // namespace vell::ui

// LoopbackHttpServer.h: the small HTTP server of the URL tests, run as a child process.
//
// tests/fixtures/text/http_server.py listens on 127.0.0.1 at a free port; it
// stops on /quit (sent by the destructor), when this process ends, or after
// five minutes, so no test can leave it behind.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kernel/KernelObject.h"
#include "kernel/Process.h"
#include "kernel/Sync.h"
#include "TestSupport.h"
#include "net/UrlReader.h"
#include "kernel/Utf.h"

class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        m_dir = vtest::MakeTempSubdir("http");
        std::string portFile = m_dir + "/port";
        std::u16string cmd = vell::JoinCommandLine(
            {u"python3", vell::FromUtf8(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/text/http_server.py"),
             vell::FromUtf8(portFile), vell::FromUtf8(m_dir)});
        PROCESS_INFORMATION pi{};
        if (!CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) return;
        m_process = pi.hProcess;
        CloseHandle(pi.hThread);
        // Starting Python takes a moment; wait generously for its port.
        for (int i = 0; i < 400 && m_port == 0; ++i) {
            std::ifstream in(portFile);
            if (!(in >> m_port)) {
                m_port = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    ~LoopbackHttpServer() {
        if (m_port) {
            std::string body;
            long status = 0;
            vell::ReadUrl(Url("/quit"), "", "test", 1024, body, status, 5000, 5000);
        }
        if (m_process) {
            WaitForSingleObject(m_process, 20000);
            CloseHandle(m_process);
        }
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool Running() const { return m_port != 0; }
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::u16string Url16(const std::string& path) const { return vell::FromUtf8(Url(path)); }
    // Files served under /file/NAME.
    std::string FilePath(const std::string& name) const { return m_dir + "/" + name; }
    void PutFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(FilePath(name), std::ios::binary) << bytes;
    }

private:
    std::string m_dir;
    HANDLE m_process = nullptr;
    int m_port = 0;
};

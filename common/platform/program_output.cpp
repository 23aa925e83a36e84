/*
 * Ends a program with a message or a report, and replaces files by way of a temporary one.
 * Failures in the other two functions end in fail_with, which exits the process, so a caller of
 * write_file_or_fail continues only after success.
 */
#include "platform/program_output.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/exit_status.hpp"
#include "platform/platform.hpp"

namespace riego {

void fail_with(const std::string& program, const std::string& line, int status) {
    const std::string text = program + ": " + line + "\n";
    write_all(2, text.data(), text.size());
    std::exit(status);
}

void answer_with(const std::string& program, const std::string& text, int status) {
    int error = write_all(1, text.data(), text.size());
    // Closing can reveal an error the write did not; it is tried only after a good write, so the
    // first error is kept.
    if (error == 0) error = close_stream(1);
    if (error != 0) fail_with(program, "no se pudo escribir la salida: " + error_text(error), status_stream_error);
    std::exit(status);
}

void write_file_or_fail(const std::string& program, const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    // Appended to the full path, so the temporary shares the target's directory: "out/a.csv" with
    // program "p" gives "out/a.csv.p-tmp".
    temporary += "." + program + "-tmp";
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.flush();
            ok = static_cast<bool>(out);
            out.close();
            ok = ok && !out.fail();
        }
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, target, ec);
    if (!ok || ec) {
        // This overwrites the rename's error, already tested above; the ec overload reports a
        // failed removal without throwing, so fail_with still runs.
        std::filesystem::remove(temporary, ec);
        fail_with(program, "no se pudo escribir " + path, status_stream_error);
    }
}

}  // namespace riego

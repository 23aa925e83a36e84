#pragma once
// The command line of the programs that take options (perfil, subunidad):
// GNU-style long options, --name value or --name=value, a few that take no
// value, --help (-h) and --version alone. Numbers take a decimal point or a
// decimal comma. A refusal is one line that names the option and what it
// takes, with status 64 for usage or 1 for a value out of its range.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace riego {

struct OptionRefusal {
    std::string line;  // without the program's name and the newline
    int status;
};
using Refused = std::optional<OptionRefusal>;

// A number as an option takes it: optional sign, digits with one decimal
// point or decimal comma, an optional exponent; nothing else around it.
std::optional<double> parse_number(std::string_view text);

// The refusals and the checks of values, for one program.
struct OptionChecks {
    std::string_view program;
    std::string see_help() const;                             // "; vease PROGRAM --help"
    OptionRefusal usage(const std::string& line) const;       // the line and see_help(), status 64
    static OptionRefusal out_of_range(std::string_view name, std::string_view value, std::string_view rule);
    Refused number(std::string_view name, std::string_view value, double& v) const;
    Refused integer(std::string_view name, std::string_view value, std::int32_t& v) const;
    Refused positive(std::string_view name, std::string_view value, double& v) const;      // > 0
    Refused not_negative(std::string_view name, std::string_view value, double& v) const;  // >= 0
    // A file name: anything but empty.
    Refused file(std::string_view name, std::string_view value, std::string& path) const;
};

// What the command line asks for.
struct CommandLineRequest {
    enum class What { run, help, version, error } what = What::run;
    OptionRefusal refusal{};
};

// Reads arguments[1..] against the names the program knows: `valued` take a
// value, `flags` none; each is handed to take(name, value), whose refusal
// ends the reading. No argument at all is refused with `nothing_given`.
CommandLineRequest read_long_options(const std::vector<std::string>& arguments, const OptionChecks& checks,
                                     std::span<const std::string_view> valued,
                                     std::span<const std::string_view> flags, const std::string& nothing_given,
                                     const std::function<Refused(std::string_view, std::string_view)>& take);

}  // namespace riego

/*
 * Turns an argument list into a request to run, show help, show the version or refuse, and
 * supplies the value checks that option handlers share. The reader matches names and splits off
 * values, then passes each pair to the caller's handler, which stores what it accepts. A refusal
 * travels back as an optional: empty means accepted, and the first one filled ends the reading.
 * Rules that span several options are left to the caller, after the reading.
 */
#include "options/long_options.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "console/command_line.hpp"
#include "console/decimal_text.hpp"

namespace riego {

std::optional<double> parse_number(std::string_view text) {
    // Works on a copy, because a decimal comma is rewritten as a point before the conversion.
    std::string t(text);
    std::size_t p = 0;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    // Counts digits on both sides of the decimal mark, so that "5." and ",5" pass while "." or a
    // lone sign does not.
    std::size_t digits = 0;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
    if (p < t.size() && (t[p] == '.' || t[p] == ',')) {
        t[p] = '.';
        ++p;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
        std::size_t e = 0;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++e;
        // An exponent mark needs at least one digit after it: "1e3" passes, "1e" and "1e+" do not.
        if (e == 0) return std::nullopt;
    }
    if (p != t.size()) return std::nullopt;
    // A digit was counted above, so t is not empty and t[0] exists. A leading plus is dropped; a
    // minus stays for the conversion.
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    const std::optional<double> v = double_of_text(std::string_view(first, static_cast<std::size_t>(t.data() + t.size() - first)));
    // Well-formed text can still exceed a double, as 1e999 does, so the result is tested as well
    // as the syntax.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string OptionChecks::see_help() const { return "; vease " + std::string(program) + " --help"; }

OptionRefusal OptionChecks::usage(const std::string& line) const { return {line + see_help(), 64}; }

OptionRefusal OptionChecks::out_of_range(std::string_view name, std::string_view value, std::string_view rule) {
    return {std::string(name) + " = " + std::string(value) + " fuera de rango: " + std::string(rule), 1};
}

Refused OptionChecks::number(std::string_view name, std::string_view value, double& v) const {
    const auto parsed = parse_number(value);
    if (!parsed) return usage(std::string(name) + ": \"" + argument_as_shown(value) + "\" no es un numero");
    v = *parsed;
    return std::nullopt;
}

Refused OptionChecks::integer(std::string_view name, std::string_view value, std::int32_t& v) const {
    double d = 0;
    if (auto r = number(name, value, d)) return r;
    // The test is on the value, not the spelling: "1e3" and "5,0" are integers, "2.5" is not. The
    // bound of 2e9 keeps the cast below within 32 bits, whose largest value is 2147483647.
    if (d != std::floor(d) || std::fabs(d) > 2e9) {
        return usage(std::string(name) + ": \"" + argument_as_shown(value) + "\" no es un numero entero");
    }
    v = static_cast<std::int32_t>(d);
    return std::nullopt;
}

Refused OptionChecks::positive(std::string_view name, std::string_view value, double& v) const {
    // number() has already written v when the range test runs, so a refused value can remain in
    // the caller's variable.
    if (auto r = number(name, value, v)) return r;
    if (!(v > 0.0)) return out_of_range(name, value, "debe ser mayor que 0");
    return std::nullopt;
}

Refused OptionChecks::not_negative(std::string_view name, std::string_view value, double& v) const {
    if (auto r = number(name, value, v)) return r;
    if (!(v >= 0.0)) return out_of_range(name, value, "debe ser mayor o igual que 0");
    return std::nullopt;
}

Refused OptionChecks::file(std::string_view name, std::string_view value, std::string& path) const {
    if (value.empty()) return usage(std::string(name) + ": falta el nombre del fichero");
    path = std::string(value);
    return std::nullopt;
}

CommandLineRequest read_long_options(const std::vector<std::string>& arguments, const OptionChecks& checks,
                                     std::span<const std::string_view> valued,
                                     std::span<const std::string_view> flags, const std::string& nothing_given,
                                     const std::function<Refused(std::string_view, std::string_view)>& take) {
    CommandLineRequest request;
    // Help and version count only as the sole argument; the loop refuses them beside others.
    if (arguments.size() == 2 && (arguments[1] == "--help" || arguments[1] == "-h")) {
        request.what = CommandLineRequest::What::help;
        return request;
    }
    if (arguments.size() == 2 && arguments[1] == "--version") {
        request.what = CommandLineRequest::What::version;
        return request;
    }
    const auto refuse = [&](const OptionRefusal& r) {
        request.what = CommandLineRequest::What::error;
        request.refusal = r;
        return request;
    };
    const auto among = [](std::span<const std::string_view> names, std::string_view name) {
        for (const auto n : names) {
            if (n == name) return true;
        }
        return false;
    };
    for (std::size_t a = 1; a < arguments.size(); ++a) {
        const std::string& argument = arguments[a];
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            return refuse(checks.usage(argument + " va sola, sin mas argumentos"));
        }
        const std::size_t equals = argument.find('=');
        // Without an equals sign find() gives npos, and substr then takes the whole argument as
        // the name.
        const std::string name = argument.substr(0, equals);
        const bool is_flag = among(flags, name);
        if (argument.rfind("--", 0) != 0 || !(is_flag || among(valued, name))) {
            return refuse(checks.usage("argumento desconocido: \"" + argument_as_shown(argument) + "\""));
        }
        std::string value;
        if (is_flag) {
            if (equals != std::string::npos) return refuse(checks.usage(name + " no lleva valor"));
        } else if (equals != std::string::npos) {
            // Only the first equals sign separates, so the value may contain others; "--name="
            // hands on an empty value for the handler to judge.
            value = argument.substr(equals + 1);
        } else if (a + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, so a negative number can follow
            // its option. Advancing a keeps it from being read as a name.
            value = arguments[++a];
        } else {
            return refuse(checks.usage(name + ": falta su valor"));
        }
        if (auto r = take(name, value)) return refuse(*r);
    }
    // The loop has not run in this case, so the handler has seen nothing.
    if (arguments.size() < 2) return refuse(checks.usage(nothing_given));
    return request;
}

}  // namespace riego

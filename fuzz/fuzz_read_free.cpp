// fuzz_read_free: free-form keyboard input over any list of targets.
//
// Input: byte 0 gives the number of targets, (b & 7) + 1, and a piece size,
// b >> 3; bit i of byte 1 makes target i a real (otherwise an integer); the
// rest is the typed text, one line per '\n'.
//
// The request is read from whole lines and checked; with a piece size other
// than 0 it is read again from the same lines handed out in pieces of that
// many bytes, and must end the same way, message and targets included. The
// one difference allowed: a bad value reported before the end of a line
// that ends in Ctrl-Z, which the whole line gives as the end of the input.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/free_input.hpp"
#include "fuzz_support.hpp"

namespace {

using riego::ReadStatus;

// A quiet NaN: no typed real gives it, so a real target still holding it was
// not written.
constexpr std::uint32_t unwritten_real = 0x7FC0DEADu;
constexpr std::int32_t unwritten_integer = -123456789;

std::string_view without_cr(std::string_view s) {
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return s;
}

bool ends_input(std::string_view line) {
    const std::string_view s = without_cr(line);
    return !s.empty() && s.back() == riego::end_of_file_character;
}

bool has_value_text(std::string_view line) {
    return without_cr(line).find_first_not_of(" \t") != std::string_view::npos;
}

// The keyboard: hands out the typed lines, whole or in pieces of `piece`
// bytes, and watches how it is asked. Each piece is copied into a block of
// its own size, freed when the next is handed out: a read that strays past
// a piece, or back into an earlier one, is a finding.
struct Keyboard {
    std::vector<std::string_view> lines;
    std::size_t piece = 0;  // 0: whole lines
    std::size_t next = 0;   // lines begun
    std::size_t at = 0;     // bytes of the current line handed out
    bool ran_out = false;   // said "no more lines"
    bool ctrl_z = false;    // handed out the end of a line that ends input
    std::unique_ptr<char[]> buffer = {};

    bool operator()(std::string_view& line) {
        riego::LinePiece p;
        if (!(*this)(p)) return false;
        line = p.bytes;
        return true;
    }
    bool operator()(riego::LinePiece& p) {
        fuzz::require(!ran_out, "a line was asked for after the end of input");
        fuzz::require(!ctrl_z, "a line was asked for after a Ctrl-Z line");
        if (at == 0 && next == lines.size()) {
            ran_out = true;
            return false;
        }
        if (at == 0) ++next;
        const std::string_view line = lines[next - 1];
        if (piece == 0) {
            p = {line, true};
        } else {
            const std::size_t n = std::min(piece, line.size() - at);
            buffer = std::make_unique<char[]>(n);
            std::copy_n(line.data() + at, n, buffer.get());
            at += n;
            p = {{buffer.get(), n}, at == line.size()};
        }
        if (p.ends_line) {
            at = 0;
            ctrl_z = ends_input(line);
        }
        return true;
    }
    bool inside_a_line() const { return at != 0; }
};

// Every value text a line offers: the pieces between blanks, tabs, commas
// and slashes, and the v of each r*v.
std::vector<std::string_view> value_texts(std::string_view line) {
    std::vector<std::string_view> texts;
    const std::string_view s = without_cr(line);
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t end = std::min(s.find_first_of(" \t,/", pos), s.size());
        if (end > pos) {
            const std::string_view piece = s.substr(pos, end - pos);
            texts.push_back(piece);
            if (const auto star = piece.find('*'); star != std::string_view::npos) {
                texts.push_back(piece.substr(star + 1));
            }
        }
        pos = end + 1;
    }
    return texts;
}

bool only_chars(std::string_view s, std::string_view allowed) {
    return s.find_first_not_of(allowed) == std::string_view::npos;
}

// The integer conversion against strtoll.
void check_integer(std::string_view text, bool accepted, std::int32_t value) {
    const std::string t(text);
    errno = 0;
    char* end = nullptr;
    long long expected = 0;
    bool full = false;
    if (const auto hash = t.find('#'); hash != std::string::npos) {
        long long radix = 16;
        if (hash > 0) radix = std::strtoll(t.c_str(), &end, 10);
        const bool radix_ok = (hash == 0 || end == t.c_str() + hash) && radix >= 2 && radix <= 36;
        if (radix_ok) expected = std::strtoll(t.c_str() + hash + 1, &end, static_cast<int>(radix));
        full = radix_ok && end == t.c_str() + t.size() && hash + 1 < t.size();
    } else {
        expected = std::strtoll(t.c_str(), &end, 10);
        full = end == t.c_str() + t.size();
    }
    const bool in_range = errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX;
    if (accepted) {
        fuzz::require(full && in_range && expected == value, "an integer read differs from strtoll", t);
    }
    const std::string_view digits = text.substr(!text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0);
    const bool plain = !digits.empty() && only_chars(digits, "0123456789");
    if (plain && in_range) fuzz::require(accepted, "a decimal integer in range was refused", t);
}

// The real conversion against strtold: the float read is correctly rounded,
// so the long double reading of the text lies between its two neighbours.
void check_real(std::string_view text, bool accepted, float value) {
    const std::string t(text);
    char* end = nullptr;
    const long double exact = std::strtold(t.c_str(), &end);
    const bool full = !t.empty() && end == t.c_str() + t.size();
    if (accepted) {
        fuzz::require(std::isfinite(value), "a real read is not finite", t);
        fuzz::require(full, "a real read is not a number for strtold", t);
        const long double below = std::nextafter(value, -HUGE_VALF);
        const long double above = std::nextafter(value, HUGE_VALF);
        fuzz::require(below <= exact && exact <= above, "a real read is not the nearest float", t);
    }
    if (full && only_chars(t, "0123456789+-.eE") && std::fabs(exact) <= FLT_MAX) {
        fuzz::require(accepted, "a decimal real within range was refused", t);
    }
}

}  // namespace

// The targets of a request and what it left in them.
struct Targets {
    std::vector<std::int32_t> integers;
    std::vector<float> reals;
    std::vector<riego::Target> list;

    Targets(std::size_t count, unsigned reals_mask)
        : integers(count, unwritten_integer), reals(count, std::bit_cast<float>(unwritten_real)) {
        for (std::size_t i = 0; i < count; ++i) {
            if ((reals_mask >> i) & 1u) {
                list.emplace_back(reals[i]);
            } else {
                list.emplace_back(integers[i]);
            }
        }
    }
    std::vector<std::uint32_t> bits() const {
        std::vector<std::uint32_t> b;
        for (std::size_t i = 0; i < list.size(); ++i) {
            b.push_back(list[i].kind == riego::Target::Kind::real ? std::bit_cast<std::uint32_t>(reals[i])
                                                                 : std::bit_cast<std::uint32_t>(integers[i]));
        }
        return b;
    }
};

// The same request read from the lines in pieces ends as it does from the
// whole lines.
void check_in_pieces(const std::vector<std::string_view>& lines, std::size_t piece, std::size_t count,
                     unsigned reals_mask, const riego::ReadResult& whole, const Targets& whole_targets) {
    Targets targets(count, reals_mask);
    Keyboard keyboard{lines, piece};
    riego::ReadResult result;
    fuzz::as_in_the_programs([&] { result = riego::read_values(targets.list, keyboard); });
    const bool early_on_a_ctrl_z_line = result.status == ReadStatus::bad_input && keyboard.inside_a_line() &&
                                        ends_input(lines[keyboard.next - 1]);
    if (early_on_a_ctrl_z_line) {
        fuzz::require(whole.status == ReadStatus::end_of_input,
                      "a bad value reported early on a Ctrl-Z line that whole does not end the input");
        return;
    }
    fuzz::require(result.status == whole.status, "read in pieces, the request ends otherwise",
                  std::to_string(static_cast<int>(result.status)) + " " + result.message);
    fuzz::require(result.message == whole.message, "read in pieces, the report differs",
                  result.message + "\n" + whole.message);
    fuzz::require(targets.bits() == whole_targets.bits(), "read in pieces, the targets differ");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t count = (data[0] & 7u) + 1;
    const std::size_t piece = data[0] >> 3;
    Targets request(count, data[1]);
    std::vector<std::int32_t>& integers = request.integers;
    std::vector<float>& reals = request.reals;
    const std::vector<riego::Target>& targets = request.list;

    Keyboard keyboard;
    const std::string_view typed(reinterpret_cast<const char*>(data + 2), size - 2);
    for (std::size_t pos = 0; pos < typed.size();) {
        const std::size_t end = std::min(typed.find('\n', pos), typed.size());
        keyboard.lines.push_back(typed.substr(pos, end - pos));
        pos = end + 1;
    }

    // The lines are read where they lie in the input, as the programs read
    // them in their keyboard buffer: a conversion that strays past a value
    // strays past the fuzzer's data at the last line.
    riego::ReadResult result;
    fuzz::as_in_the_programs([&] { result = riego::read_values(targets, keyboard); });
    if (piece != 0) check_in_pieces(keyboard.lines, piece, count, data[1], result, request);

    // How the request ended, and how that fits the lines it took.
    switch (result.status) {
        case ReadStatus::done:
        case ReadStatus::bad_input:
        case ReadStatus::end_of_input: break;
        default: fuzz::fail("status out of its three values", std::to_string(static_cast<int>(result.status)));
    }
    const bool at_end = keyboard.ran_out || keyboard.ctrl_z;
    fuzz::require(at_end == (result.status == ReadStatus::end_of_input),
                  "end of input reported iff the lines ran out or a Ctrl-Z line was reached");
    if (result.status != ReadStatus::end_of_input) {
        fuzz::require(keyboard.next > 0 && has_value_text(keyboard.lines[keyboard.next - 1]),
                      "a request ended on a line with nothing on it");
    }
    if (result.status == ReadStatus::bad_input) {
        fuzz::require(!result.message.empty(), "bad input without a message");
        for (const char c : result.message) {
            const auto u = static_cast<unsigned char>(c);
            fuzz::require(u >= 0x20 && u != 0x7F, "the message is not one line of plain text", result.message);
        }
    }

    // Every value that the lines used offer, converted once for each kind;
    // the conversions themselves are checked against the C library.
    std::vector<std::int32_t> integer_values;
    std::vector<std::uint32_t> real_values;
    bool refused_as_integer = false, refused_as_real = false;
    for (std::size_t l = 0; l < keyboard.next; ++l) {
        if (ends_input(keyboard.lines[l])) continue;  // a Ctrl-Z line gives nothing
        for (const std::string_view text : value_texts(keyboard.lines[l])) {
            std::int32_t i = 0;
            float r = 0.0f;
            bool integer_ok = false, real_ok = false;
            std::string message;
            fuzz::as_in_the_programs([&] {
                integer_ok = riego::parse_integer(text, i, message);
                real_ok = riego::parse_real(text, r, message);
            });
            check_integer(text, integer_ok, i);
            check_real(text, real_ok, r);
            if (integer_ok) integer_values.push_back(i);
            if (real_ok) real_values.push_back(std::bit_cast<std::uint32_t>(r));
            refused_as_integer = refused_as_integer || !integer_ok;
            refused_as_real = refused_as_real || !real_ok;
        }
    }
    if (result.status == ReadStatus::bad_input) {
        const auto reals_mask = static_cast<unsigned>(data[1]) & ((1u << count) - 1);
        const bool integer_targets = reals_mask != (1u << count) - 1;
        const bool real_targets = reals_mask != 0;
        fuzz::require((integer_targets && refused_as_integer) || (real_targets && refused_as_real),
                      "bad input reported where every value converts to the targets' kinds");
    }

    // A target is either as it was or holds what one of those texts gives.
    const auto offered = [](const auto& values, auto v) {
        return std::find(values.begin(), values.end(), v) != values.end();
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (targets[i].kind == riego::Target::Kind::real) {
            const auto bits = std::bit_cast<std::uint32_t>(reals[i]);
            if (bits == unwritten_real) continue;
            fuzz::require(std::isfinite(reals[i]), "a real target is not finite");
            fuzz::require(offered(real_values, bits), "a real target holds a value no typed text gives");
        } else if (integers[i] != unwritten_integer) {
            fuzz::require(offered(integer_values, integers[i]), "an integer target holds a value no typed text gives");
        }
    }
    return 0;
}

#include "table/table_mode.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <thread>

#include "arith/numeric.hpp"
#include "console/command_line.hpp"
#include "console/free_input.hpp"
#include "platform/exit_status.hpp"
#include "platform/platform.hpp"
#include "table/column_names.hpp"
#include "table/cell_numbers.hpp"
#include "table/csv_reader.hpp"
#include "table/csv_writer.hpp"
#include "table/row_output.hpp"

namespace riego {
namespace {

constexpr std::string_view table_option = "--tabla", template_option = "--plantilla",
                           output_option = "--salida", separator_option = "--separador";

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

// The result is a view into the caller's characters, so it lasts no longer than they do. Spaces
// and tabs go; a line end inside a quoted cell counts as content and stays.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// What the command line asks of the table mode.
struct TableOptions {
    bool only_template = false;
    std::string input = "-";  // "-": standard input
    std::string output;       // empty: standard output
    char separator = 0;       // 0: the input's
};

// Functions that return an optional of this give an empty optional for success. The line carries
// no program name and no pointer to the help, since Run::usage adds both.
struct Refusal {
    std::string line;
};

// Compares the whole value, so an empty one or a longer one such as ";;" is refused. The word tab
// is taken as well as the character itself, which is awkward to type in a shell.
std::optional<char> separator_named(std::string_view v) {
    if (v == ";" || v == ",") return v[0];
    if (v == "tab" || v == "\t") return '\t';
    return std::nullopt;
}

// The options, or the line of a usage error.
std::optional<Refusal> parse_table_options(const std::vector<std::string>& arguments, TableOptions& o) {
    bool table = false, only_template = false, output = false, separator = false;
    // Starts at 1 because argument 0 is the program's own name.
    for (std::size_t a = 1; a < arguments.size(); ++a) {
        const std::string& argument = arguments[a];
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const bool has_value = equals != std::string::npos;
        const std::string inline_value = has_value ? argument.substr(equals + 1) : std::string();
        // Marks the option as seen and tells whether it already was, so the same call both tests
        // and records.
        const auto repeated = [&](bool& seen) {
            if (seen) return true;
            seen = true;
            return false;
        };
        if (name == table_option) {
            if (repeated(table)) return Refusal{"--tabla va una sola vez"};
            if (has_value) {
                // The inline form takes its value as it stands, which makes it the way to name a
                // file that begins with two dashes. In the separate form such an argument is left
                // to be read as the next option: "--tabla --salida x.csv" reads standard input.
                o.input = inline_value;
            } else if (a + 1 < arguments.size() && (arguments[a + 1] == "-" || !arguments[a + 1].starts_with("--"))) {
                o.input = arguments[++a];
            }
            // Reached by both "--tabla=" and an empty argument after --tabla; a bare --tabla keeps
            // the default "-" and passes.
            if (o.input.empty()) return Refusal{"--tabla: falta el nombre del fichero"};
        } else if (name == template_option && !has_value) {
            if (repeated(only_template)) return Refusal{"--plantilla va una sola vez"};
        } else if (name == output_option || name == separator_option) {
            bool& seen = name == output_option ? output : separator;
            if (repeated(seen)) return Refusal{name + " va una sola vez"};
            std::string value;
            if (has_value) {
                value = inline_value;
            } else if (a + 1 < arguments.size()) {
                // Unlike --tabla, these options need a value, so the next argument is taken
                // whatever it begins with.
                value = arguments[++a];
            } else {
                return Refusal{name + ": falta su valor"};
            }
            if (name == output_option) {
                // A dash leaves o.output empty, which is how standard output is spelled from here
                // on.
                if (value.empty() || value == "-") {
                    if (value.empty()) return Refusal{"--salida: falta el nombre del fichero"};
                } else {
                    o.output = value;
                }
            } else {
                const auto s = separator_named(value);
                if (!s) return Refusal{"--separador: \"" + argument_as_shown(value) + "\" no es ; , ni tab"};
                o.separator = *s;
            }
        } else {
            return Refusal{"argumento desconocido: \"" + argument_as_shown(argument) + "\""};
        }
    }
    // Checked after the loop because the two options may come in either order, with others between
    // them.
    if (table && only_template) return Refusal{"--tabla y --plantilla se excluyen"};
    if (!table && !only_template) return Refusal{"falta --tabla o --plantilla"};
    o.only_template = only_template;
    return std::nullopt;
}

// The program's name and its streams: the one line of a failure on standard
// error, and where the table goes.
struct Run {
    std::string_view program;
    std::string output_path, temporary_path;  // empty for standard output
    int output_fd = 1;

    // Hands back the status it was given, so that callers can report and return in one statement.
    // The line is built whole and written with one call.
    int fail(const std::string& line, int status) const {
        const std::string text = std::string(program) + ": " + line + "\n";
        write_all(2, text.data(), text.size());
        if (!temporary_path.empty()) rename_file(temporary_path, "");
        return status;
    }
    int usage(const std::string& line) const {
        return fail(line + "; vease " + std::string(program) + " --help", status_usage_error);
    }
    int write_failure(int error) const {
        return fail("no se pudo escribir la salida: " + error_text(error), status_stream_error);
    }
    // The output opened: a file is written under a temporary name beside
    // it and renamed over it once complete, so that a failure leaves what
    // was there (and the input itself, when it is the same file).
    int open_output(const std::string& path) {
        // Returns 0 when the caller may go on, else the exit status of a failure already reported.
        if (path.empty()) return 0;
        output_path = path;
        temporary_path = path + ".tabla-tmp";
        const OpenOutcome o = open_file(temporary_path, true);
        if (o.fd < 0) {
            // Cleared before fail(), which would otherwise act on a temporary file that this run
            // did not open.
            temporary_path.clear();
            return fail("no se pudo abrir " + path + ": " + error_text(o.error), status_stream_error);
        }
        output_fd = o.fd;
        return 0;
    }
    // Everything written: the stream closed and the file given its name.
    int finish(CsvWriter& out, int status) {
        // The stream is closed even when the flush failed, and the first error is the one
        // reported. The result of the close counts too, since a system may report a failed write
        // only then. The rename comes last, so an incomplete file never takes the final name.
        int error = out.flush();
        const int closed = close_stream(output_fd);
        if (error == 0) error = closed;
        if (error != 0) return write_failure(error);
        if (!temporary_path.empty()) {
            const int renamed = rename_file(temporary_path, output_path);
            if (renamed != 0) return fail("no se pudo escribir " + output_path + ": " + error_text(renamed), status_stream_error);
        }
        return status;
    }
};

char decimal_mark_of(char separator) { return separator == ';' ? ',' : '.'; }

// The example's values are stored with points, and each point is changed to suit the separator:
// with a semicolon 0.5 is written 0,5, with a comma or a tab it stays 0.5.
int write_template(Run& run, const TableProgram& p, char separator) {
    CsvWriter out(run.output_fd, separator);
    for (const std::string_view name : p.inputs) out.field(name);
    out.end_row();
    std::string value;
    for (const std::string_view example : p.example) {
        value = example;
        for (char& ch : value) {
            if (ch == '.') ch = decimal_mark_of(separator);
        }
        out.field(value);
    }
    out.end_row();
    return run.finish(out, status_normal_end);
}

std::string listed(std::span<const std::string_view> names) {
    std::string text;
    for (const std::string_view n : names) {
        if (!text.empty()) text += ", ";
        text += n;
    }
    return text;
}

// The program's column of each field of the header, or the line that
// refuses the header: a name the program does not know, or one repeated.
// An empty name is a column carried through, not read.
std::optional<Refusal> column_positions(const std::vector<std::string>& header, std::span<const std::string_view> inputs,
                                        std::vector<int>& position) {
    // Expects `position` to hold one -1 for each input column. With inputs a, b and the header
    // "b;;a" it ends as {2, 0}. The folded name is compared exactly, so the program's names must
    // already be in folded form. A column missing from the header is not refused here: its cells
    // read as empty, and the row's own checks decide.
    for (std::size_t f = 0; f < header.size(); ++f) {
        const std::string name = folded_column_name(header[f]);
        if (name.empty()) continue;
        std::size_t column = 0;
        while (column < inputs.size() && inputs[column] != name) ++column;
        if (column == inputs.size()) {
            return Refusal{"columna desconocida: \"" + argument_as_shown(header[f]) + "\" (las columnas son " +
                           listed(inputs) + ")"};
        }
        if (position[column] >= 0) return Refusal{"columna repetida: \"" + argument_as_shown(header[f]) + "\""};
        position[column] = static_cast<int>(f);
    }
    return std::nullopt;
}

// What keeps a record from being a row: "", or the row's error.
std::string record_trouble(const CsvRecord& record, std::size_t columns) {
    if (!record.too_long && !record.too_many && !record.unclosed_quote && record.count <= columns) return {};
    if (record.too_long) return "la fila pasa de 1 MB (1048576 bytes)";
    if (record.too_many) return "la fila tiene mas de 65536 campos";
    if (record.unclosed_quote) return "comillas sin cerrar: la tabla acaba dentro de un campo";
    std::size_t filled = 0;  // the last filled field, beyond the header's columns
    for (std::size_t f = columns; f < record.count; ++f) {
        if (!trimmed(record.fields[f]).empty()) filled = f + 1;
    }
    if (filled > 0) return "la fila tiene " + std::to_string(filled) + " campos y la cabecera " + std::to_string(columns);
    return {};
}

// The decimal mark of a row's results: the comma with ;, the point with ,;
// with a tab, the row's own (a comma if a cell has one).
char decimal_mark_of_row(char separator, std::span<const std::string_view> fields) {
    if (separator != '\t') return decimal_mark_of(separator);
    for (const std::string_view f : fields) {
        if (f.find(',') != std::string_view::npos) return ',';
    }
    return '.';
}

// A row's input fields as they came, into the block: the record's line
// where it is the fields joined by the output's separator, none needing
// quotes (`plain_input`), else the fields one by one, or as many empty ones
// where it has none.
void queue_input(RowBlock& block, RowHead& head, const CsvRecord& record, std::size_t columns, bool plain_input) {
    const std::size_t start = block.size();
    const std::size_t fields = record.too_long || record.too_many ? 0 : record.count;
    if (plain_input && fields == columns) {
        head.fields = RowHead::whole_line;
        block.put(record.line);
    } else {
        head.fields = static_cast<std::uint32_t>(columns);
        for (std::size_t f = 0; f < columns; ++f) {
            const std::string_view field = f < fields ? record.fields[f] : std::string_view();
            block.put_bytes_of(static_cast<std::uint32_t>(field.size()));
            block.put(field);
        }
    }
    head.input_size = static_cast<std::uint32_t>(block.size() - start);
}

// What every row of a table is computed with.
struct RowSetting {
    const TableProgram& program;
    std::size_t columns;  // the header's
    char separator;       // the output's
};

// A record's row composed in `block`: its input as it came, then its
// results, computed by the program, or its error. Whether it has results.
// `row`, `results` and `error` are storage kept from row to row.
bool compose_row(RowBlock& block, const CsvRecord& record, bool plain_input, const RowSetting& setting, TableRow& row,
                 RowResults& results, std::string& error) {
    const std::size_t fields = record.too_long || record.too_many ? 0 : record.count;
    row.fields_ = std::span<const std::string_view>(record.fields.data(), fields);
    const std::size_t head_at = block.size();
    block.skip(sizeof(RowHead));  // filled once the row is done
    RowHead head{};
    queue_input(block, head, record, setting.columns, plain_input);
    head.decimal_mark = decimal_mark_of_row(setting.separator, row.fields_);
    const std::size_t values_at = block.size();
    results.start_row(block);
    error = record_trouble(record, setting.columns);
    if (error.empty()) error = setting.program.compute(row, results);
    head.computed = error.empty();
    if (!head.computed) block.cut_to(values_at);  // what the program wrote of its results
    head.values_size = static_cast<std::uint32_t>(block.size() - values_at);
    head.avisos_size = static_cast<std::uint32_t>(results.avisos.size());
    block.put(results.avisos);
    head.error_size = static_cast<std::uint32_t>(error.size());
    block.put(error);
    std::memcpy(block.data() + head_at, &head, sizeof head);
    return head.computed;
}

// The screen a fault must leave: the rows computed before it.
int write_out_table(const void* output) {
    return const_cast<RowOutput*>(static_cast<const RowOutput*>(output))->write_out_at_fault();
}

}  // namespace

// An earlier error also answers true, so the callers return 0 without converting and the first
// message is kept.
bool RowReader::absent(std::size_t column, std::string_view cell) {
    if (!error_.empty()) return true;
    if (cell.empty()) {
        error_ = std::string(row_.name(column)) + ": falta el valor";
        return true;
    }
    return false;
}

float RowReader::real_slowly(std::size_t column, std::string_view typed) {
    if (absent(column, typed)) return 0.0f;
    // A decimal comma is the Spanish spreadsheets' point; the cell is copied
    // only to change it.
    std::string with_point;
    std::string_view text = typed;
    if (const std::size_t comma = typed.find(','); comma != std::string_view::npos && typed.find(',', comma + 1) == std::string_view::npos) {
        with_point = typed;
        with_point[comma] = '.';
        text = with_point;
    }
    float v = 0;
    std::string message;
    if (!parse_real(text, v, message)) {
        error_ = std::string(row_.name(column)) + ": " + message;
        return 0.0f;
    }
    return v;
}

std::int32_t RowReader::integer_slowly(std::size_t column, std::string_view typed) {
    if (absent(column, typed)) return 0;
    std::int32_t v = 0;
    std::string message;
    if (!parse_integer(typed, v, message)) {
        error_ = std::string(row_.name(column)) + ": " + message;
        return 0;
    }
    return v;
}

std::string option_refusal_as_row_error(std::string line, std::string_view program) {
    const std::string see_help = "; vease " + std::string(program) + " --help";
    if (line.ends_with(see_help)) line.erase(line.size() - see_help.size());
    // Two dashes go only before a lowercase letter: "--abc" becomes "abc", while dashes before a
    // digit, a space or the end stay. After an erase the search resumes at the same place, after a
    // kept pair just beyond it, so the loop always advances.
    for (std::size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at)) {
        if (at + 2 < line.size() && line[at + 2] >= 'a' && line[at + 2] <= 'z') {
            line.erase(at, 2);
        } else {
            at += 2;
        }
    }
    return line;
}

bool asks_for_table(const std::vector<std::string>& arguments) {
    for (std::size_t a = 1; a < arguments.size(); ++a) {
        const std::string_view argument = arguments[a];
        // With no equals sign find gives npos and the whole argument is the name. "--plantilla=x"
        // therefore also selects the table mode, where parse_table_options refuses it.
        const std::string_view name = argument.substr(0, argument.find('='));
        if (name == table_option || name == template_option) return true;
    }
    return false;
}

int run_table(const std::vector<std::string>& arguments, const TableProgram& program) {
    // A second thread only where it gets a processor of its own (0: not known).
    return run_table(arguments, program, has_threads() && std::thread::hardware_concurrency() != 1);
}

int run_table(const std::vector<std::string>& arguments, const TableProgram& p, bool rows_on_own_thread) {
    prepare_standard_streams();
    Run run{p.name, {}, {}, 1};
    TableOptions options;
    if (const auto refusal = parse_table_options(arguments, options)) return run.usage(refusal->line);

    int input_fd = 0;
    if (options.input != "-") {
        const OpenOutcome o = open_file(options.input, false);
        if (o.fd < 0) return run.fail("no se pudo abrir " + options.input + ": " + error_text(o.error), status_stream_error);
        input_fd = o.fd;
    }
    if (options.only_template) {
        if (const int status = run.open_output(options.output); status != 0) return status;
        return write_template(run, p, options.separator != 0 ? options.separator : ';');
    }

    // The rows' output exists before the reader, which writes out the rows
    // computed so far whenever it is about to wait for more.
    RowOutput* output = nullptr;
    const auto write_out = [](void* o) {
        if (RowOutput* const rows = *static_cast<RowOutput**>(o); rows != nullptr) rows->write_out();
    };
    CsvReader reader(input_fd, write_out, &output);
    CsvRecord record;
    const CsvReader::Next first = reader.header(record);
    if (first == CsvReader::Next::read_error) return run.fail("no se pudo leer la entrada: " + error_text(reader.error()), status_stream_error);
    if (first == CsvReader::Next::end) return run.usage("la tabla no tiene fila de cabecera");
    if (record.too_long || record.too_many) return run.usage("la fila de cabecera pasa de 1 MB o de 65536 campos");

    const std::vector<std::string> header(record.fields.begin(), record.fields.begin() + static_cast<std::ptrdiff_t>(record.count));
    std::vector<int> position(p.inputs.size(), -1);
    if (const auto refusal = column_positions(header, p.inputs, position)) return run.usage(refusal->line);

    if (const int status = run.open_output(options.output); status != 0) return status;
    const char separator = options.separator != 0 ? options.separator : reader.separator();
    // Written by the rows' writer (row_output.hpp): in lines of its own.
    struct alignas(own_lines) OwnWriter {
        CsvWriter out;
    } own{CsvWriter(run.output_fd, separator)};
    CsvWriter& out = own.out;
    for (const std::string& name : header) out.field(name);
    for (const std::string_view name : p.results) out.field(name);
    out.field("avisos");
    out.field("error");
    out.end_row();

    RowOutput rows(out, p.results.size(), rows_on_own_thread);
    // A file's reads never wait: its rows go out as their blocks fill.
    if (reads_may_wait(input_fd)) output = &rows;
    trap_arithmetic_faults({run.program.data(), 2, write_out_table, &rows});

    TableRow row;
    row.names_ = p.inputs;
    row.position_ = position;
    RowResults results;
    std::string error;
    int status = status_normal_end;
    for (;;) {
        const CsvReader::Next next = reader.next(record);
        if (next == CsvReader::Next::read_error) {
            rows.finish();
            return run.fail("no se pudo leer la entrada: " + error_text(reader.error()), status_stream_error);
        }
        if (next == CsvReader::Next::end) break;
        const bool refused = !compose_row(rows.row(), record, record.plain && separator == reader.separator(),
                                          {p, header.size(), separator}, row, results, error);
        rows.row_done();
        if (rows.error() != 0) {
            rows.finish();
            return run.write_failure(rows.error());
        }
        if (refused) status = status_input_refused;
    }
    if (const int failed = rows.finish(); failed != 0) return run.write_failure(failed);
    // The table read closed before the output takes its name, which may be
    // the table's own (Windows renames no file that is open).
    if (input_fd != 0) close_stream(input_fd);
    return run.finish(out, status);
}

}  // namespace riego

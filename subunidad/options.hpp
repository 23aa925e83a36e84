#pragma once
// subunidad's command line: the manifold's options (--terciaria-...), the
// laterals' as perfil takes them, a pair of laterals at every outlet, the
// files, and the design from a pipe catalogue. Every value is checked
// before anything is computed or written.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hydraulics/manifold.hpp"
#include "options/profile_options.hpp"

namespace riego::subunidad {

// The most outlets a manifold takes.
inline constexpr std::int32_t max_outlets = 10'000;

struct Options : ProfileOptions {
    std::int32_t outlets = 0;                    // --terciaria-salidas
    double Sm = 0;                               // --terciaria-separacion, m
    std::optional<double> s0m;                   // --terciaria-primero, m (Sm when not given)
    std::array<ManifoldSection, 3> sections{};   // --terciaria-diametro, or --terciaria-tramos
    std::int32_t section_count = 0;
    double eps_m = 0.002;                        // --terciaria-rugosidad, mm
    double im = 0;                               // --terciaria-pendiente, m/m
    bool pair = false;                           // --a-ambos-lados L2[:I2]
    double second_length = 0;                    // m, its emitters by the count rule
    std::int32_t second_count = 0;
    std::optional<double> second_slope;          // the first side's slope when not given
    std::string table_path;                      // --tabla-laterales
    bool design = false;                         // --disenar
    std::string catalogue_path;                  // --catalogo (the built-in one when empty)
    std::int32_t max_sections = 3;               // --tramos-max
    double manifold_length() const { return s0m.value_or(Sm) + static_cast<double>(outlets - 1) * Sm; }
};

struct Parsed {
    CommandLineRequest request;  // run, help, version, or the refusal
    Options options;
};

Parsed parse_options(const std::vector<std::string>& arguments);

std::string version_text();
std::string help_utf8();

}  // namespace riego::subunidad

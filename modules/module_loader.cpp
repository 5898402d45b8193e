// Runs the module's start procedure when the library is loaded. This object is linked last
// (see CMakeLists.txt), so that every other object of the library is initialised before it.
void InicializaModulo();

namespace {
struct Carga {
    Carga() { InicializaModulo(); }
} carga;
}  // namespace

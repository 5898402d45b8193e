// The steps of a module's shell that every module inside the host's session shares: taking over
// the host's session (DBSync), showing the main screen with the server-clock check, and the
// shut-down order of LibExit.
#pragma once

#include <ui/component.h>

#include <QDateTime>

#include <cstdint>
#include <exception>

class TApplication;
class TForm;

// DBSync: installs the error dialog as the application's exception handler, makes the data
// module's Database1 adopt the host's connection, replaces its parameters with the host's
// "*BDE*" rows (which are deleted) and sets the interface language from "LANGUAGE" (1 when it
// is missing or not a number). Catches nothing.
void SincronizaSessaoHost(void *Handle);

// More than 3 hours (0.125 day) apart, in either direction; exactly 3 hours is not.
bool RelogiosDivergentes(const QDateTime &servidor, const QDateTime &local);

// Shows a freshly created screen. Reads the server's clock, then the local one. Modal: warns
// "Data/hora do servidor é muito diferente do computador local." when the clocks diverge,
// otherwise runs the screen modally; the screen is freed before returning in every case.
// Not modal: shows it and returns (closing it hides it; it stays owned by the application).
void ExibeFormulario(TForm *Form, bool Modal);

// LibExit's first step: closes and frees the screens the application still owns (modeless
// screens left open or hidden), keeping the module-wide objects, which go next.
void LiberaTelasRestantes(const std::vector<TComponent *> &manter);

// Empties the module-wide variable, then frees the object.
template <class T>
void LiberaObjeto(T *&variavel)
{
    T *objeto = variavel;
    variavel = nullptr;
    if (objeto)
        objeto->Free();
}

// LibExit's steps: each one runs even when one before it failed; a failure is written to stderr
// as "<module>: LibExit: <message>" and counted. Resultado() is 0 when none failed, else 1.
class SaidaModulo {
public:
    explicit SaidaModulo(const char *modulo) : modulo_(modulo) {}

    template <class F>
    void Passo(F &&f)
    {
        try {
            f();
        } catch (const std::exception &e) {
            Falha(e);
        }
    }
    // The last step: the application object the start procedure made, when it made one (a test
    // or the host may bring its own, which stays).
    void LiberaAplicacao(TApplication *&aplicacao);

    int32_t Resultado() const { return falhas_ ? 1 : 0; }

private:
    void Falha(const std::exception &e);

    const char *modulo_;
    int32_t falhas_ = 0;
};

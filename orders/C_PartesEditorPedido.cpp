/*
 * Keeps the program's one list of part types in a function-local static, built on first use, so
 * editors made later read whatever DefinePartesEditorPedido set last.
 */
#include "C_PartesEditorPedido.h"

#include "U_DigitacaoPedidoDetalhe.h"

namespace {
std::vector<TTipoParteEditorPedido> &Tipos()
{
    static std::vector<TTipoParteEditorPedido> tipos;
    return tipos;
}
}  // namespace

TParteEditorPedido::TParteEditorPedido(TF_DigitacaoPedidoDetalhe &editor) : QObject(&editor), editor_(editor) {}

// Replaces the whole list; nothing is appended.
void DefinePartesEditorPedido(std::vector<TTipoParteEditorPedido> partes) { Tipos() = std::move(partes); }

const std::vector<TTipoParteEditorPedido> &PartesEditorPedido() { return Tipos(); }

QStringList NomesPartesEditorPedido()
{
    QStringList nomes;
    for (const TTipoParteEditorPedido &t : Tipos())
        nomes << t.Nome;
    return nomes;
}

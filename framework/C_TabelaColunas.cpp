/*
 * Turns a table of column definitions into grid columns, applying to each one just the settings
 * that differ from the defaults.
 */
#include "C_TabelaColunas.h"

#include <ui/dbgrids.h>

std::vector<TcxGridDBColumn *> CriaColunas(TcxGridDBTableView *view, std::initializer_list<TDefinicaoColuna> colunas,
                                           TColunasSomenteLeitura somenteLeitura)
{
    std::vector<TcxGridDBColumn *> criadas;
    criadas.reserve(colunas.size());
    for (const TDefinicaoColuna &c : colunas) {
        TcxGridDBColumn *col = view->CreateColumn(QString::fromLatin1(c.Nome), QString::fromLatin1(c.Campo),
                                                  QString::fromUtf8(c.Titulo), c.Largura);
        // Formato is dereferenced here, so it may be empty but must not be null; empty leaves the
        // column's format untouched.
        if (*c.Formato)
            col->Column()->SetDisplayFormat(QString::fromLatin1(c.Formato));
        if (somenteLeitura == TColunasSomenteLeitura::Sim)
            col->Column()->SetReadOnly(true);
        if (!c.Visivel)
            col->SetVisible(false);
        criadas.push_back(col);
    }
    return criadas;
}

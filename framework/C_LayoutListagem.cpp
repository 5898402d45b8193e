/*
 * Computes column positions in a single left-to-right pass, starting at the portrait width and
 * widening to landscape at the first column that overflows. The alignment rules feed each position
 * but do not affect the fit.
 */
#include "C_LayoutListagem.h"

#include <report/report_page.h>

#include <algorithm>

int ListagemEspacoColunas()
{
    return reportUnitsFromPixels(10);
}

int ListagemInicioPrimeira()
{
    return reportUnitsFromPixels(1);
}

bool CampoNumerico(TFieldType tipo)
{
    switch (tipo) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
        return true;
    default:
        return false;
    }
}

bool ColunaADireita(const TListagemColuna &coluna)
{
    if (CampoNumerico(coluna.Tipo))
        return true;
    // Outside a view, only numeric types align right.
    if (!coluna.DeVisao)
        return false;
    switch (coluna.Tipo) {
    case ftString:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return true;
    default:
        return false;
    }
}

TLayoutListagem CalculaLayoutListagem(const std::vector<TListagemColuna> &colunas,
                                      int larguraRetrato, int larguraPaisagem)
{
    TLayoutListagem layout;
    layout.Colunas.reserve(colunas.size());
    int largura = larguraRetrato;
    int direita = -1;   // right edge of the last column placed; -1 = none yet
    for (const TListagemColuna &c : colunas) {
        TListagemPosicao p;
        p.Left = direita < 0 ? ListagemInicioPrimeira() : direita + ListagemEspacoColunas();
        // A zero or negative width becomes 0; such a column still takes a gap.
        p.Width = std::max(c.Largura > 0 ? reportUnitsFromPixels(c.Largura) : 0, 0);
        p.Direita = ColunaADireita(c);
        if (p.Left + p.Width > largura && !layout.Paisagem) {
            layout.Paisagem = true;
            largura = larguraPaisagem;
        }
        // Tested again after the switch: with widths 1900 and 2770, a column ending at 2000 turns
        // the page and stays, while one ending at 2900 is left out and the next starts from 2000
        // plus the gap.
        p.Incluida = p.Left + p.Width <= largura;
        if (p.Incluida)
            direita = p.Left + p.Width;
        layout.Colunas.push_back(p);
    }
    return layout;
}

// Column layout of the grid listing: where each grid column goes on the page, which columns fit,
// and whether the page must turn landscape. Kept apart from the report so the rules can be
// checked on their own.
#pragma once

#include <db/types.h>

#include <QString>

#include <functional>
#include <vector>

// One column of a grid as the listing sees it.
struct TListagemColuna {
    TListagemColuna() = default;
    TListagemColuna(const QString &titulo, const QString &campo, int largura, TFieldType tipo)
        : Titulo(titulo), Campo(campo), Largura(largura), Tipo(tipo)
    {
    }

    QString Titulo;      // the column's title
    QString Campo;       // its field ("" = a column bound to no field: prints nothing)
    int Largura = 64;    // width on the screen, in pixels
    TFieldType Tipo = ftUnknown;
    int Banda = -1;      // the grid band it stands under (-1: none)
    // From a grid-pack view (table or banded view): there text and date-time columns are
    // right-aligned too, as the views align their values.
    bool DeVisao = false;
    // The text of a row (0-based) as the grid shows it; unset = the field's display text.
    std::function<QString(int row)> Texto;
};

// Where one column went.
struct TListagemPosicao {
    bool Incluida = false;   // false: it did not fit even on a landscape page
    int Left = 0;            // report units (0.1 mm) from the band's left edge
    int Width = 0;
    bool Direita = false;    // right-aligned (numeric field)
};

struct TLayoutListagem {
    bool Paisagem = false;
    std::vector<TListagemPosicao> Colunas;   // one per column given, in order
};

// Gap between two columns and left edge of the first one, in report units (10 and 1 pixels of
// the grid).
int ListagemEspacoColunas();
int ListagemInicioPrimeira();

// A field printed right-aligned: whole numbers, floating-point and currency values.
bool CampoNumerico(TFieldType tipo);
// A column printed right-aligned: a numeric field, or, in a grid-pack view, also a text or
// date-time field.
bool ColunaADireita(const TListagemColuna &coluna);

// Places the columns one after the other: each right of the last one placed, a gap apart (the
// first at the start). A column that ends beyond the portrait width turns the page landscape;
// one that still ends beyond the landscape width is left out, and the next column is tried in
// its place. Widths are the band widths of the two orientations, in report units.
TLayoutListagem CalculaLayoutListagem(const std::vector<TListagemColuna> &colunas,
                                      int larguraRetrato, int larguraPaisagem);

// A screen's control built in code: created with its owner and parent and given the name the
// rest of the screen (and its tests) find it by. Every screen builds its labels and buttons here.
#pragma once

#include <ui/ui.h>

#include <QString>

// A control owned by owner, on parent, under a name (none when the name is empty).
template <class T>
T *Cria(TComponent *owner, TWinControl *parent, const QString &nome)
{
    T *c = new T(owner, parent);
    if (!nome.isEmpty())
        c->SetName(nome);
    return c;
}

// A label's width that fits its caption.
inline constexpr int LarguraDoTexto = -1;

// A label with its caption at (x, y): `largura` wide, or as wide as the caption; `altura` high, or
// the label's own height when 0.
inline TLabel *Rotulo(TComponent *owner, TWinControl *parent, const QString &nome, const QString &texto, int x,
                      int y, int largura = LarguraDoTexto, int altura = 18)
{
    auto *l = Cria<TLabel>(owner, parent, nome);
    l->SetCaption(texto);
    l->SetBounds(x, y, largura == LarguraDoTexto ? l->Widget()->sizeHint().width() : largura,
                 altura > 0 ? altura : l->Height());
    return l;
}

// A button with its caption and, when given, its hint; placed by its container (a tool bar).
inline TSpeedButton *Botao(TComponent *owner, TWinControl *parent, const QString &nome, const QString &texto,
                           const QString &dica = QString())
{
    auto *b = Cria<TSpeedButton>(owner, parent, nome);
    b->SetCaption(texto);
    if (!dica.isEmpty()) {
        b->SetHint(dica);
        b->SetShowHint(true);
    }
    return b;
}

// A button with its caption at (x, y), largura by altura.
inline TSpeedButton *Botao(TComponent *owner, TWinControl *parent, const QString &nome, const QString &texto, int x,
                           int y, int largura, int altura)
{
    auto *b = Botao(owner, parent, nome, texto);
    b->SetBounds(x, y, largura, altura);
    return b;
}

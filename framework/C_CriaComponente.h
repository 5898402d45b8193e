// A screen's control built in code: created with its owner and parent and given the name the
// rest of the screen (and its tests) find it by.
#pragma once

#include <ui/ui.h>

#include <QString>

template <class T>
T *Cria(TComponent *owner, TWinControl *parent, const char *nome)
{
    T *c = new T(owner, parent);
    c->SetName(QString::fromLatin1(nome));
    return c;
}

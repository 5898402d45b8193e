// While a registry lookup or a load list's check runs, the screens keep repainting but take no
// input: a click or key meant for the waiting screen must not start a second action inside
// the first one. Input that arrives meanwhile is dropped, not delivered later.
#pragma once

#include <QObject>

class TBloqueioEntrada {
public:
    TBloqueioEntrada();
    ~TBloqueioEntrada();
    TBloqueioEntrada(const TBloqueioEntrada &) = delete;
    TBloqueioEntrada &operator=(const TBloqueioEntrada &) = delete;

    // Lets the application process pending window messages (paints, layout) with user input
    // swallowed.
    static void ProcessaMensagens();
    // Whether input is being blocked now.
    static bool Ativo();
};

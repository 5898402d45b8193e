#include "itens_fixture.h"

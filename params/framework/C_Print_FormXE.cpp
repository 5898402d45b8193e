/*
 * Names the report-parameter base form by setting its window caption.
 */
#include "C_Print_FormXE.h"

TF_Print_FormXE::TF_Print_FormXE(TComponent *AOwner) : TF_Print_Form5(AOwner)
{
    SetCaption(QStringLiteral("Relatorio"));
}

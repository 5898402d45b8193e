// "Detalhes Observação Certificado Inspeção Sanitária": one observation row of the company's
// sanitary-certificate texts, edited through the record-editor operations on the editor's list.
#pragma once

#include <C_DetailGridXE.h>

#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

class TF_ParametrosVendaDetalheCertificadoInspecao : public TCF_DetailGridXE {
public:
    TF_ParametrosVendaDetalheCertificadoInspecao(TComponent *AOwner, TDataSource *fonte);

    TDBText *txCodigo;
    TDBMemo *mmObservacaoGeral;
    TDBMemo *mmObservacaoCorpo;

    // Enter inside the two texts starts a new line.
    void FormKeyPress(TObject *Sender, QChar &Key) override;
};

// The history of the DANFE additional data of a company (read from the parameter change log):
// a version chosen here goes back into the editor's memo.
#pragma once

#include <C_DetailGridXE.h>
#include <FireDAC.h>

#include <ui/dbgrids.h>

#include <functional>

class TF_ParametrosVendaDetalheHistoricoDadosAdicionais : public TCF_DetailGridXE {
public:
    explicit TF_ParametrosVendaDetalheHistoricoDadosAdicionais(TComponent *AOwner);

    TFDQuery *Q_historico;
    TDataSource *dsHistorico;
    TDBGrid *cxGrid1DBTableView1;
    // Takes the chosen version (the editor puts it into its memo).
    std::function<void(const QString &versao)> RetornaVersao;

    // Re-reads the history of a company.
    void AbreHistorico(const QString &empresa);
    void B_GravaClick(TObject *Sender) override;
    virtual void cxGrid1DBTableView1DblClick(TObject *Sender);
};

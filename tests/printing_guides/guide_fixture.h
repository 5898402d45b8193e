// The certificate fixture with the guide columns it lacks (HORA_LACRE) and the SIF list of the
// printed orders.
#pragma once

#include "cert_fixture.h"

namespace guidetest {

class GuideTest : public certtest::CertTest {
protected:
    void SetUp() override
    {
        CertTest::SetUp();
        form->RDprint1->TamanhoQteColunas = 160;
        form->RDprint2->TamanhoQteColunas = 160;
        form->edGrau1->SetText("-1");
        form->edGrau2->SetText("C");
        form->AdrockRadioGroup1->SetItemIndex(0);
        form->Q_SIF->SetSQLText("select 1234 as sif union select 5678 order by 1");
    }
    // Q_Relatorio on the rows, with HORA_LACRE "06:15", NUMERO_VOLUMES (twice the quantity) and
    // EMBALAGEM "PALETE" on each.
    void abreGuia(const std::vector<certtest::Linha> &rows)
    {
        abreRelatorio(rows);
        TQuery *q = form->Q_Relatorio;
        const QString sql = q->SQLText();
        q->Close();
        q->SetSQLText("select t.*, '06:15'::text hora_lacre, t.quantidade * 2 numero_volumes,"
                      " 'PALETE'::text embalagem from (" + sql + ") t" +
                      (rows.empty() ? QString() : QStringLiteral(" order by ordem")));
        q->Open();
    }
    void metodoC() { exec("update mirvo.config_mirvo set calculo_faturamento = 'METODO_C'"); }
    // The text of the last cell written at (row, column) of a page; "<none>" when there is none.
    QString celula(int p, int r, int c, TRDprint *printer = nullptr)
    {
        QString t = QStringLiteral("<none>");
        for (const TRDCelula &x : (printer ? printer : form->RDprint1)->Pagina(p).Celulas)
            if (x.Linha == r && x.Coluna == c)
                t = x.Texto;
        return t;
    }
    TFonte fonte(int p, int r, int c, TRDprint *printer = nullptr)
    {
        for (const TRDCelula &x : (printer ? printer : form->RDprint1)->Pagina(p).Celulas)
            if (x.Linha == r && x.Coluna == c)
                return x.Fonte;
        return TFonte();
    }
    static QString item(int k) { return QStringLiteral("ITEM %1").arg(k); }
    static QString run(QChar c, int n) { return QString(n, c); }
};

}  // namespace guidetest

/*
 * Edits the additional invoice text of the current record and inserts substitution markers into
 * it. The constructor adds two check boxes and the memo to one page, with the memo bound to the
 * same data source as the boxes. Marker insertion and the choice of an earlier version both end in
 * PoeTexto, which keeps record, memo and caret in step. The history window is created once and
 * reopened for the company of the current record.
 */
#include "U_AbaDanfe.h"

#include <db/field.h>

#include <QTextCursor>

namespace {

const QString kPagina = QStringLiteral("Faturamento|Dados Adicionais Danfe");
// This list entry is not inserted as it stands: AdicionaVariavel replaces it with the opening and
// closing markers below.
const QString kConsumidor = QStringLiteral("<trecho_observacoes_consumidor_final>");
const QString kInicio = QStringLiteral("<inicio_trecho_consumidor_final>");
const QString kFinal = QStringLiteral("<final_trecho_consumidor_final>");
constexpr int kVK_F3 = 114;

}  // namespace

// The check boxes are built first, because the page and the memo's data source are then fetched
// from them. The handlers capture this object, so it has to live as long as the controls that
// editor owns.
TAbaDanfe::TAbaDanfe(TForm *editor, TConstrutorAbas &abas) : editor_(editor), abas_(abas)
{
    abas_.Constroi({TDefinicaoControle{TTipoControle::Check, kPagina, QStringLiteral("cbIncluirLinhaDigitavel"),
                                  QStringLiteral("INCLUIR_LINHA_DIGITAVEL_DANFE"),
                                  QStringLiteral("Incluir Linha Digitável do Boleto (Disponível para Boletos Tervalio)"),
                                  {}, {}, 1, {}},
                    TDefinicaoControle{TTipoControle::Check, kPagina, QStringLiteral("cbNaoImprimirInfCompImpostos"),
                                       QStringLiteral("NAO_IMPRIMIR_INF_COMP_IMPOSTOS"),
                                       QStringLiteral("Não incluir resumo de impostos nas informações complementares (ICMS,PIS/COFINS)"),
                                       {}, {}, 1, {}}});
    TWinControl *pagina = abas_.Pagina(kPagina);
    auto *grupo = new TLabel(editor, pagina);
    grupo->SetName(QStringLiteral("lbDadosAdicionaisDanfe"));
    grupo->SetCaption(QStringLiteral("Dados Adicionais Danfe"));
    grupo->SetBounds(8, 66, 300, 20);
    bAdicionaVariavelDados = new TSpeedButton(editor, pagina);
    bAdicionaVariavelDados->SetName(QStringLiteral("bAdicionaVariavelDados"));
    bAdicionaVariavelDados->SetCaption(QStringLiteral("Campos de Substituição"));
    bAdicionaVariavelDados->SetHint(QStringLiteral("Campos de Substituição   F3 "));
    bAdicionaVariavelDados->SetBounds(8, 88, 170, 24);
    bAdicionaVariavelDados->OnClick = [this](TObject *) { AdicionaVariavel(); };
    b_modificaDanfe = new TSpeedButton(editor, pagina);
    b_modificaDanfe->SetName(QStringLiteral("b_modificaDanfe"));
    b_modificaDanfe->SetCaption(QStringLiteral("Histórico"));
    b_modificaDanfe->SetHint(QStringLiteral("Histórico"));
    b_modificaDanfe->SetBounds(182, 88, 100, 24);
    b_modificaDanfe->OnClick = [this](TObject *) { MostraHistorico(); };
    mmDados = new TDBMemo(editor, pagina);
    mmDados->SetName(QStringLiteral("mmDados"));
    mmDados->SetDataSource(abas_.Controle<TDBCheckBox>(QStringLiteral("cbIncluirLinhaDigitavel"))->DataSource());
    mmDados->SetDataField(QStringLiteral("DADOS_ADICIONAIS_DANFE"));
    mmDados->SetScrollBars(ssVertical);
    mmDados->SetBounds(8, 116, 740, 220);
    mmDados->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == kVK_F3)
            AdicionaVariavel();
    };
    Historico = new TF_ParametrosVendaDetalheHistoricoDadosAdicionais(editor);
    // A version taken from the history replaces the whole text, and the caret goes to its end
    // because no position is passed.
    Historico->RetornaVersao = [this](const QString &versao) { PoeTexto(versao); };
}

void TAbaDanfe::PoeTexto(const QString &texto, int pos)
{
    // Without an open record nothing changes, not even the memo, so the screen cannot show a text
    // that has no record behind it.
    TDataSet *reg = abas_.Registro();
    if (!reg || !reg->Active())
        return;
    TConstrutorAbas::Grava(reg, QStringLiteral("DADOS_ADICIONAIS_DANFE"), texto);
    // Writing the field may already have refreshed the bound memo; the text is set again only when
    // it differs.
    if (mmDados->toPlainText() != texto)
        mmDados->SetText(texto);
    QTextCursor c = mmDados->textCursor();
    // The position is limited to the text length, since QTextCursor refuses one beyond the end: 50
    // in a text of 20 characters becomes 20.
    c.setPosition(pos < 0 ? int(mmDados->toPlainText().size()) : std::min(pos, int(mmDados->toPlainText().size())));
    mmDados->setTextCursor(c);
}

void TAbaDanfe::AdicionaVariavel()
{
    if (mmDados->CanFocus())
        mmDados->SetFocus();
    const QVariant campo = abas_.Servicos().Pesquisa(
        QStringLiteral("SELECT V.CAMPO Campo, V.SIGNIFICADO Significado\n"
                       "  FROM MIRVO_NFE.PKG_NOTA_FISCAL__PPL_VARIAVEIS_DADOS_INFCPL() V"),
        1, 2, 1);
    // Leaving the list without a choice keeps text and selection untouched.
    if (campo.isNull())
        return;
    // The caret (a selection is replaced) as the memo shows it now.
    const QTextCursor c = mmDados->textCursor();
    // Without a selection both ends are equal and the marker is purely inserted. With "abcd" and
    // "bc" selected, the ends are 1 and 3, so "a", the marker and "d" are joined.
    const int inicio = c.selectionStart();
    const int fim = c.selectionEnd();
    const QString atual = mmDados->toPlainText();
    const QString insere = campo.toString() == kConsumidor ? kInicio + QLatin1Char(' ') + kFinal : campo.toString();
    const QString novo = atual.left(inicio) + insere + atual.mid(fim);
    // For a plain marker the caret lands right behind it: inserted at 5 with 10 characters, it
    // gives 15.
    int pos = inicio + int(insere.size());
    if (campo.toString() == kConsumidor)
        pos = int(novo.indexOf(kFinal));
    PoeTexto(novo, pos);
}

void TAbaDanfe::MostraHistorico()
{
    TDataSet *reg = abas_.Registro();
    // Without an open record the company is an empty string, and the history window still opens
    // with it.
    const QString empresa = reg && reg->Active() ? reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsString() : QString();
    Historico->AbreHistorico(empresa);
    Historico->ShowModal();
}

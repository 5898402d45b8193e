// Database routines: the reads, key lists and session steps. The routines that work on screens
// (controls, preferences, grid export, the category check's messages) are in
// RotinasBancoTela.cpp.
#include "RotinasBanco.h"

#include "RotinasTexto.h"

#include <core/variant.h>
#include <db/db.h>
#include <xls/spreadsheet.h>
#include <ui/application.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/dialogs.h>
#include <ui/stdctrls.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// The query comes back with its text set but not opened, so the caller can still bind parameters.
// The caller owns it.
std::unique_ptr<TQuery> NovaConsulta(const QStringList &sql)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(NomeBancoDados);
    q->SetSQL(sql);
    return q;
}

// Prepares, binds and runs in one call: executa chooses ExecSQL for a statement without a result
// set, otherwise the query comes back open.
std::unique_ptr<TQuery> AbreConsulta(const QString &sql, ValoresConsulta valores, bool executa)
{
    auto q = NovaConsulta(sql);
    // The text is already set at this point, so its parameters can be looked up. A value whose
    // name the statement does not use is skipped without an error.
    for (const auto &[nome, valor] : valores)
        if (TParam *p = q->Params().FindParam(QString::fromLatin1(nome)))
            p->SetValue(valor);
    if (executa)
        q->ExecSQL();
    else
        q->Open();
    return q;
}

// An empty text leaves the statement unset, for a caller that fills it in later.
std::unique_ptr<TQuery> NovaConsulta(const QString &sql)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(NomeBancoDados);
    if (!sql.isEmpty())
        q->SetSQLText(sql);
    return q;
}

// Unlike NovaConsulta, this returns a plain pointer to a query created under dono and gives it an
// object name. It is not opened here.
TQuery *ConsultaDaTela(QObject *dono, const QString &nome, const QString &sql)
{
    auto *q = new TQuery(dono);
    q->setObjectName(nome);
    q->SetDatabaseName(NomeBancoDados);
    if (!sql.isEmpty())
        q->SetSQLText(sql);
    return q;
}

namespace {

// Table and column names cannot travel as bound parameters, so they are checked before they are
// joined to the SQL. The second argument just tells the error message what kind of name failed.
void ExigeIdentificador(const QString &nome, const QString &papel)
{
    if (!IdentificadorValido(nome))
        throw EIdentificadorInvalido(
            QStringLiteral("Nome de %1 inválido: \"%2\".").arg(papel, nome));
}

// "A, B, C": each name checked; the list is rebuilt from the checked names.
QString ListaCampos(const QString &campos)
{
    // An empty piece fails the check like any bad name, so "A,,B" and an empty list both raise the
    // exception, while " A , B " becomes "A, B".
    const QStringList partes = campos.split(QLatin1Char(','));
    QStringList nomes;
    for (const QString &p : partes) {
        const QString nome = p.trimmed();
        ExigeIdentificador(nome, QStringLiteral("coluna"));
        nomes << nome;
    }
    return nomes.join(QStringLiteral(", "));
}

// The lookup statement shared by BuscaValorCampo and BuscaRegistro.
QStringList TextoBusca(const QString &tabela, const QString &campos, const QString &campoChave,
                       const QString &condicao)
{
    // The column list is inserted as received, so both callers check it first: BuscaValorCampo as
    // one name, BuscaRegistro through ListaCampos.
    ExigeIdentificador(tabela.trimmed(), QStringLiteral("tabela"));
    ExigeIdentificador(campoChave.trimmed(), QStringLiteral("coluna"));
    QStringList sql;
    sql << QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabela.trimmed()
               + QStringLiteral(" WHERE ") + campoChave.trimmed() + QStringLiteral(" = :1");
    // The parentheses keep an OR inside the extra condition from widening the search beyond the
    // key.
    if (!condicao.trimmed().isEmpty())
        sql << QStringLiteral("AND (") + condicao + QStringLiteral(")");
    return sql;
}

// ATIVA flags: the ERP keeps 1 / 0; some tables of the stand-in keep the letters S / N.
int FlagAtiva(const QVariant &v)
{
    // Null counts as inactive here; SituacaoCategoria, where null means active, settles that case
    // before it calls this function.
    if (VarIsNull(v))
        return 0;
    if (VarIsStr(v)) {
        const QString s = v.toString().trimmed().toUpper();
        if (s == QLatin1String("S"))
            return 1;
        if (s == QLatin1String("N"))
            return 0;
    }
    // Numbers, and text other than S or N, end here. Text that cannot be read as a number gives 0.
    return int(VarToIntDef(v, 0));
}

}  // namespace

bool IdentificadorValido(const QString &nome)
{
    // At most one dot is accepted, for a schema prefix: "MIRVO_FIS.EMPRESA" passes, while "A.B.C",
    // "1A", "A B" and an empty name fail. The expression is static, so it is compiled once.
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    return re.match(nome).hasMatch();
}

// ---- company, user and session -------------------------------------------------------------

QString SqlEmpresaEntreParenteses(const QString &alias)
{
    // The width is the larger of 2 and the code's own length, because lpad cuts text longer than
    // its width. Code 7 gives "(07) " before the name and 123 gives "(123) ", where a fixed width
    // of 2 would give "(12) ".
    return QStringLiteral("'(' || lpad(%1.CODIGO_EMPRESA::text, greatest(2, length(%1.CODIGO_EMPRESA::text)), '0') || ') ' || %1.RAZAO_SOCIAL")
        .arg(alias);
}

QString NomeEmpresa(double empresa)
{
    // Zero or a negative code stands for all companies and is answered without a query; a code
    // with no row gives an empty name.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    auto q = NovaConsulta({QStringLiteral(
        "select RAZAO_SOCIAL NOME from MIRVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q->ParamByName(QStringLiteral("empresa"))->SetAsFloat(empresa);
    q->Open();
    if (q->IsEmpty())
        return QString();
    return q->Fields(0)->AsString().toUpper();
}

QImage LogotipoEmpresa()
{
    // A missing logo must never stop a report or a screen: every failure gives no picture.
    try {
        // The company is the session's own, asked of the server, so no code is passed in.
        auto q = NovaConsulta({QStringLiteral(
            "select LOGOTIPO from MIRVO_FIS.EMPRESA "
            "where CODIGO_EMPRESA = MIRVO.PKG_MIRVO__GET_EMPRESA()")});
        q->Open();
        if (q->IsEmpty() || q->Fields(0)->IsNull())
            return QImage();
        QImage imagem;
        // Bytes that are not a readable picture leave the image null, the same result as a missing
        // logo.
        imagem.loadFromData(q->Fields(0)->AsBlob());
        return imagem;
    } catch (...) {
        return QImage();
    }
}

// The name is the one the server knows for this connection, the same session_user that keys the
// saved preferences.
QString UsuarioBanco()
{
    auto q = NovaConsulta({QStringLiteral("select session_user \"USER\" from dual")});
    q->Open();
    return q->Fields(0)->AsString();
}

int CodigoUsuarioBanco()
{
    auto q = NovaConsulta({QStringLiteral("select uid() \"CODIGO_USER\" from dual")});
    q->Open();
    return q->Fields(0)->AsInteger();
}

// Null, unreadable text, infinity and NaN all give 0, so the result can go straight into
// arithmetic. The text "12.5" gives 12.5, but "12,5" gives 0, because the conversion expects a
// decimal point.
double NumeroOuZero(const QVariant &valor)
{
    bool ok = false;
    const double d = valor.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

QVariant EmpresaAtual()
{
    auto q = NovaConsulta(
        {QStringLiteral("select MIRVO.PKG_MIRVO__Get_Empresa() EMPRESA from dual")});
    q->Open();
    const QVariant v = q->Fields(0)->Value();
    // A session without a company gives an invalid QVariant instead of 0, so callers can tell the
    // two apart.
    if (VarIsNull(v))
        return QVariant();
    return QVariant(int(VarToInt(v)));
}

// The time is the server's, so it does not depend on the workstation's clock.
QDateTime DataHoraServidor()
{
    auto q = NovaConsulta({QStringLiteral("SELECT SYSDATE() \"Data\" FROM DUAL")});
    q->Open();
    return q->Fields(0)->AsDateTime();
}

// Reads the session's marked parameters as "name=value" lines and then deletes them, so the same
// rows are not returned by a second call.
QString ImportaParametrosSessao()
{
    // Logon is the moment to drop scratch rows left by sessions that ended without clearing them.
    NovaConsulta({QStringLiteral("SELECT mirvo_sys.purga_sessoes_encerradas() FROM DUAL")})->Open();
    QString linhas;
    {
        // The inner block destroys the reading query before the delete runs on the same table. In
        // LIKE the asterisks are plain characters; just the final % is a wildcard.
        auto q = NovaConsulta({QStringLiteral(
            "select * from MIRVO.MIRVO_SESSION where name like '*BDE*%' order by n_value")});
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            // The marker is taken off the name: "*BDE*X" with the value 1 becomes the line "X=1".
            // The lines follow the order of n_value.
            QString nome = q->FieldByName(QStringLiteral("NAME"))->AsString();
            nome.remove(QStringLiteral("*BDE*"));
            linhas += nome + QLatin1Char('=') + q->FieldByName(QStringLiteral("C_VALUE"))->AsString()
                + QStringLiteral("\r\n");
        }
    }
    auto d = NovaConsulta(
        {QStringLiteral("delete from MIRVO.MIRVO_SESSION where name like '*BDE*%'")});
    d->ExecSQL();
    return linhas;
}

// ---- lookups -------------------------------------------------------------------------------

QVariant BuscaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                         const QVariant &chave, const QString &condicao)
{
    // This column is checked here because TextoBusca places it in the statement unchecked.
    ExigeIdentificador(campo.trimmed(), QStringLiteral("coluna"));
    auto q = NovaConsulta(TextoBusca(tabela, campo.trimmed(), campoChave, condicao));
    // The parameter's name is the text "1", taken from the ":1" that TextoBusca writes.
    q->ParamByName(QStringLiteral("1"))->SetValue(chave);
    q->Open();
    // No row gives an invalid QVariant. When several rows match the key, the value comes from the
    // first one returned.
    if (q->IsEmpty())
        return QVariant();
    return q->Fields(0)->Value();
}

std::unique_ptr<TParams> BuscaRegistro(const QString &tabela, const QString &campos,
                                       const QString &campoChave, const QVariant &chave,
                                       const QString &condicao)
{
    // Reads several columns of one row into a parameter list that the caller owns and that remains
    // after the query is gone. A null pointer means that no row matched.
    auto q = NovaConsulta(TextoBusca(tabela, ListaCampos(campos), campoChave, condicao));
    q->ParamByName(QStringLiteral("1"))->SetValue(chave);
    q->Open();
    if (q->IsEmpty())
        return nullptr;
    auto lista = std::make_unique<TParams>();
    for (int i = 0; i < q->FieldCount(); ++i) {
        TField *f = q->Fields(i);
        TParam *p = lista->CreateParam(f->DataType(), f->FieldName(), ptInputOutput);
        // The value is stored as text, and the column's type is set after it, so the parameter
        // ends up with the type of the field it came from.
        p->SetValue(f->AsString());
        p->SetDataType(f->DataType());
    }
    return lista;
}

// The configuration table is read without a filter, so the value comes from the first row
// returned. The column name is checked because it becomes part of the statement.
QVariant ValorConfiguracao(const QString &campo)
{
    ExigeIdentificador(campo.trimmed(), QStringLiteral("coluna"));
    auto q = NovaConsulta(
        {QStringLiteral("SELECT ") + campo.trimmed() + QStringLiteral(" FROM MIRVO.CONFIG_MIRVO")});
    q->Open();
    if (q->IsEmpty())
        return QVariant();
    return q->Fields(0)->Value();
}

// Each successful call uses up a number, as nextval is not undone by a rollback, so gaps in the
// series are normal.
double ProximoSequencial(const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        // The check is inside the try, so a malformed name and a sequence the server cannot find
        // are reported with the same message.
        ExigeIdentificador(nome, QStringLiteral("sequência"));
        // The name travels as a bound value; the server resolves it to the sequence.
        auto q = NovaConsulta(
            {QStringLiteral("SELECT nextval(:SEQUENCIA::regclass) SEQUENCIAL FROM DUAL")});
        q->ParamByName(QStringLiteral("SEQUENCIA"))->SetAsString(nome);
        q->Open();
        return q->Fields(0)->AsFloat();
    } catch (const std::exception &) {
        throw Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

// A missing entity, a null flag and a flag of 0 all give 0, so the caller cannot tell them apart;
// compare SituacaoCategoria, which reports a missing row separately.
int EntidadeAtiva(double entidade)
{
    auto q = NovaConsulta({QStringLiteral(
        "SELECT ATIVA FROM MIRVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE")});
    q->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(entidade);
    q->Open();
    if (q->IsEmpty())
        return 0;
    return FlagAtiva(q->Fields(0)->Value());
}

namespace rotinasbanco_detail {
// Used by CategoriaPedidoAtiva: -1 no row, otherwise the category's ATIVA flag.
int SituacaoCategoria(double categoria)
{
    auto q = NovaConsulta({QStringLiteral(
        "SELECT ATIVA FROM MIRVO_VEN.CATEGORIA_PEDIDO "
        "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA")});
    q->ParamByName(QStringLiteral("CATEGORIA"))->SetAsFloat(categoria);
    q->Open();
    // A missing row gets a negative result so that CategoriaPedidoAtiva can show a different
    // message for it than for an inactive category.
    if (q->IsEmpty())
        return -1;
    const QVariant ativa = q->Fields(0)->Value();
    // A category whose flag was never set counts as active, as only 0 deactivates.
    return VarIsNull(ativa) ? 1 : FlagAtiva(ativa);
}
}  // namespace rotinasbanco_detail

// ---- key lists -----------------------------------------------------------------------------

void LimpaClausulaIn(int chave)
{
    // GravaClausulaIn just adds rows, so a key that is used again must be cleared first or the
    // values of the earlier list stay in it.
    auto q = NovaConsulta({QStringLiteral("DELETE FROM MIRVO.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q->ParamByName(QStringLiteral("Chave"))->SetAsInteger(chave);
    q->ExecSQL();
}

// Stores one value under the key, in the column that fits its type: a number in NUMERO, a date in
// DATA, text in CARACTER.
void GravaClausulaIn(int chave, const QVariant &valor)
{
    QString coluna;
    switch (VarType(valor)) {
    case varSmallint:
    case varInteger:
    case varInt64:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varByte:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case varDate:
        coluna = QStringLiteral("DATA ) ");
        break;
    case varString:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    default:
        // Null, Boolean and other unlisted types stop here, before any statement is sent.
        throw Exception(QStringLiteral("Tipo de dado inválido!"));
    }
    // The joined text is one of the fixed column names chosen above; the key and the value are
    // bound.
    auto q = NovaConsulta({QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN ( CHAVE , ") + coluna
                           + QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q->ParamByName(QStringLiteral("CHAVE"))->SetAsInteger(chave);
    // Numbers and dates go with their own type, so the server never reads locale text.
    TParam *dados = q->ParamByName(QStringLiteral("DADOS"));
    // A plain QDate is bound as a date; other values keep the type they came with.
    if (VarType(valor) == varDate && valor.typeId() == QMetaType::QDate)
        dados->SetAsDate(valor.toDate());
    else
        dados->SetValue(valor);
    q->ExecSQL();
}

void GravaClausulaIn(int chave, const QList<double> &numeros)
{
    // An empty list sends nothing and leaves the rows already stored under the key in place.
    if (numeros.isEmpty())
        return;
    // One statement for the whole list: the keys travel as one array literal of plain numbers
    // written by the program (never typed text), unnested by the server.
    QString lista;
    // An estimate of twelve characters per number, plus the braces, saves repeated growth; longer
    // numbers still fit, as the string grows when needed.
    lista.reserve(numeros.size() * 12 + 2);
    lista += QLatin1Char('{');
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        const double v = numeros.at(i);
        // The check runs while the text is being built, before anything is sent, so one infinite
        // or NaN value means that none of the list is stored.
        if (!std::isfinite(v))
            throw Exception(QStringLiteral("Tipo de dado inválido!"));
        if (i)
            lista += QLatin1Char(',');
        // Seventeen significant digits are enough to read the same double back. The decimal sign
        // is a point in any locale, so a comma can only separate items: 10 and 2.5 travel as
        // {10,2.5}.
        lista += QString::number(v, 'g', 17);
    }
    lista += QLatin1Char('}');
    auto q = NovaConsulta({QStringLiteral(
        "INSERT INTO MIRVO.CLAUSULA_IN ( CHAVE , NUMERO ) "
        "SELECT :CHAVE , UNNEST(CAST(:DADOS AS NUMERIC[]))")});
    q->ParamByName(QStringLiteral("CHAVE"))->SetAsInteger(chave);
    q->ParamByName(QStringLiteral("DADOS"))->SetAsString(lista);
    q->ExecSQL();
}

// ---- SQL text ------------------------------------------------------------------------------

void SubstituiTextoSQL(TQuery *query, const QString &antigo, const QString &novo)
{
    // The query is closed before its text changes and is left closed, so the caller has to open it
    // again.
    query->Close();
    // The reference makes the loop edit the query's own lines. Each line is searched alone, so a
    // text that runs across two lines is not found.
    QStringList &linhas = query->SQL();
    for (QString &linha : linhas)
        linha = SubstituiTodos(linha, antigo, novo);
}

// Tells whether the current row holds changes not yet saved. A null or closed query, an empty one
// and one without a current row all count as unchanged.
bool RegistroAlterado(TQuery *query)
{
    if (!query || !query->Active() || query->IsEmpty() || query->ActiveRow() < 0)
        return false;
    const TDataSetState estado = query->State();
    for (int i = 0; i < query->FieldCount(); ++i) {
        TField *f = query->Fields(i);
        // Calculated fields are derived from others and are not stored, so they do not make the
        // row changed.
        if (f->Calculated())
            continue;
        // Blobs are judged by their modified flag in any state, so large contents are not
        // compared.
        if (f->IsBlob()) {
            if (f->Modified())
                return true;
            continue;
        }
        if (estado == dsEdit) {
            // The values are compared as text, so null and an empty text count as equal.
            if (VarToStr(f->NewValue()) != VarToStr(f->OldValue()))
                return true;
        } else if (estado == dsInsert) {
            // A new row has no earlier values to compare with, so one filled field is enough,
            // including a field filled by a default.
            if (!f->IsNull())
                return true;
        }
    }
    return false;
}

// ---- INI text ------------------------------------------------------------------------------

TIniTexto::TIniTexto(const QString &texto)
{
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // This points into the section list, and appending may move the list's items; that is why it
    // is taken again right after each append.
    Secao *atual = nullptr;
    for (const QString &bruta : linhas) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            const QString nome = linha.mid(1, linha.size() - 2).trimmed();
            // A section that appears twice, in any letter case, continues the earlier one, so
            // section names stay unique in the list.
            auto it = std::find_if(secoes_.begin(), secoes_.end(), [&](const Secao &s) {
                return s.nome.compare(nome, Qt::CaseInsensitive) == 0;
            });
            if (it == secoes_.end()) {
                secoes_.append(Secao{nome, {}});
                atual = &secoes_.last();
            } else {
                atual = &*it;
            }
            continue;
        }
        const int igual = linha.indexOf(QLatin1Char('='));
        // Lines before the first section, without an equals sign or with nothing before it are
        // skipped. The first sign divides the line, so "A=B=C" gives the key A and the value
        // "B=C".
        if (!atual || igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        // The first occurrence of a key wins, as the platform's INI reader behaves.
        const bool existe = std::any_of(atual->valores.begin(), atual->valores.end(),
                                        [&](const QPair<QString, QString> &kv) {
                                            return kv.first.compare(chave, Qt::CaseInsensitive) == 0;
                                        });
        if (!existe)
            atual->valores.append({chave, valor});
    }
}

// A file that cannot be opened gives an empty object, so later reads return their defaults. The
// bytes are read as UTF-8, the encoding TextoPreferencias writes.
TIniTexto TIniTexto::DoArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return TIniTexto();
    return TIniTexto(QString::fromUtf8(f.readAll()));
}

QStringList TIniTexto::Secoes() const
{
    QStringList nomes;
    for (const Secao &s : secoes_)
        nomes << s.nome;
    return nomes;
}

QStringList TIniTexto::Chaves(const QString &secao) const
{
    QStringList nomes;
    if (const Secao *s = this->secao(secao))
        for (const auto &kv : s->valores)
            nomes << kv.first;
    return nomes;
}

// The pointer leads into this object's own list, so it must not be kept after the object is gone.
// Null means there is no such section.
const TIniTexto::Secao *TIniTexto::secao(const QString &nome) const
{
    for (const Secao &s : secoes_)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// A key with nothing after its equals sign exists, which LeTexto alone could not show, as it
// returns an empty text in that case.
bool TIniTexto::ExisteValor(const QString &secao, const QString &chave) const
{
    const Secao *s = this->secao(secao);
    if (!s)
        return false;
    for (const auto &kv : s->valores)
        if (kv.first.compare(chave, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The default stands for a missing section or key; a key that is present but empty returns an
// empty text.
QString TIniTexto::LeTexto(const QString &secao, const QString &chave, const QString &padrao) const
{
    const Secao *s = this->secao(secao);
    if (!s)
        return padrao;
    for (const auto &kv : s->valores)
        if (kv.first.compare(chave, Qt::CaseInsensitive) == 0)
            return kv.second;
    return padrao;
}

bool TIniTexto::LeBooleano(const QString &secao, const QString &chave, bool padrao) const
{
    // The default covers just a missing key. A key that is present must be readable, otherwise the
    // function throws.
    if (!ExisteValor(secao, chave))
        return padrao;
    const QString texto = LeTexto(secao, chave);
    if (texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (texto.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Numbers are accepted after the two words: "0" is false, while "1" and "-1" are true. An
    // empty text or "yes" is neither and raises EConvertError.
    const double n = texto.toDouble(&ok);
    if (ok)
        return n != 0;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(texto));
}

// ---- screens: messages, controls, preferences ----------------------------------------------

bool CategoriaPedidoAtiva(double categoria)
{
    // Zero means that no category was given, which passes without a query or a message.
    if (categoria == 0)
        return true;
    const int situacao = rotinasbanco_detail::SituacaoCategoria(categoria);
    // On false the user has already seen the reason, so a caller needs no message of its own.
    if (situacao < 0) {
        MessageBox(QStringLiteral("Categoria não cadastrada!"), QStringLiteral("Atenção"),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    if (situacao == 0) {
        MessageBox(QStringLiteral("Atenção! Esta categoria está desativada!"),
                   QStringLiteral("Atenção"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

QString DiretorioTemporario()
{
    if (Application)
        return Application->TempDirectory();
    QString pasta = QDir::tempPath();
    // Callers join a file name straight to the result, so the folder has to end with a slash.
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

void HabilitaControles(TWinControl *container, bool habilitar)
{
    if (!container)
        return;
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl *c = container->Controls(i);
        // Children are handled before the control itself. A container that is not of a type listed
        // below, such as a panel, keeps its own state while its contents change.
        if (auto *w = dynamic_cast<TWinControl *>(c); w && w->ControlCount() > 0)
            HabilitaControles(w, habilitar);
        // Date edits first: here they descend from the edit boxes, which they are not for
        // this rule.
        if (dynamic_cast<TDateEdit *>(c) || dynamic_cast<TDBDateEdit *>(c)) {
            c->SetEnabled(habilitar);
        } else if (auto *e = dynamic_cast<TCustomEdit *>(c);
                   e && (dynamic_cast<TEdit *>(c) || dynamic_cast<TDBEdit *>(c))) {
            // Edit boxes stay enabled (their text can be read and copied) but read-only.
            e->SetReadOnly(!habilitar);
        } else if (dynamic_cast<TCustomEdit *>(c) || dynamic_cast<TCustomMemo *>(c)
                   || dynamic_cast<TButton *>(c) || dynamic_cast<TSpeedButton *>(c)
                   || dynamic_cast<TCustomRadioGroup *>(c) || dynamic_cast<TCheckBox *>(c)
                   || dynamic_cast<TDBLookupComboBox *>(c)
                   || dynamic_cast<TcxGrid *>(c)) {
            // Other descendants of TCustomEdit land here and are disabled, as read-only mode is
            // kept for TEdit and TDBEdit.
            c->SetEnabled(habilitar);
        }
    }
}

namespace {

// Check boxes of the screen (not the data-bound ones, whose state is the record's).
TCheckBox *CaixaPreferencia(TControl *c)
{
    // Null means either that the control is no check box or that it is bound to data.
    auto *box = dynamic_cast<TCheckBox *>(c);
    return box && !dynamic_cast<TDBCheckBox *>(box) ? box : nullptr;
}

// Visits the check boxes at any depth in control order. Saving and loading share this walk, so
// both see the same set of boxes.
void PercorreCaixas(TWinControl *grupo, const std::function<void(TCheckBox *)> &f)
{
    for (int i = 0; i < grupo->ControlCount(); ++i) {
        TControl *c = grupo->Controls(i);
        if (TCheckBox *box = CaixaPreferencia(c))
            f(box);
        else if (auto *w = dynamic_cast<TWinControl *>(c))
            PercorreCaixas(w, f);
    }
}

}  // namespace

QByteArray TextoPreferencias(TWinControl *grupo)
{
    QString texto;
    if (grupo)
        PercorreCaixas(grupo, [&](TCheckBox *box) {
            // Each box becomes a section named after the control, so renaming a box loses its
            // saved state. A ticked box named X gives "[X]", then "Checked=True" and a blank line.
            texto += QLatin1Char('[') + box->Name() + QStringLiteral("]\r\n");
            texto += QStringLiteral("Checked=")
                + (box->Checked() ? QStringLiteral("True") : QStringLiteral("False"))
                + QStringLiteral("\r\n\r\n");
        });
    return texto.toUtf8();
}

void GravaPreferenciaUsuario(const QString &nomeTela, const QByteArray &texto)
{
    // The block updates the row of this user and screen and inserts one if none was found, so
    // repeated saves reuse the same row. Both parameters appear twice in the text but are bound
    // once, by name.
    auto q = NovaConsulta({
        QStringLiteral("BEGIN"),
        QStringLiteral("  UPDATE MIRVO.PREFERENCIA_USUARIO SET PREFERENCIA = :PREFERENCIA"),
        QStringLiteral("   WHERE USERNAME = session_user AND FORM = :FORM;"),
        QStringLiteral("  IF NOT FOUND THEN"),
        QStringLiteral("    INSERT INTO MIRVO.PREFERENCIA_USUARIO"),
        QStringLiteral("      (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA)"),
        QStringLiteral("    VALUES (nextval('MIRVO.SQ_PREFERENCIA_USUARIO'), session_user, :FORM,"),
        QStringLiteral("            :PREFERENCIA);"),
        QStringLiteral("  END IF;"),
        QStringLiteral("END;"),
    });
    q->ParamByName(QStringLiteral("FORM"))->SetAsString(nomeTela);
    q->ParamByName(QStringLiteral("PREFERENCIA"))->SetAsBlob(texto);
    q->ExecSQL();
}

QByteArray LePreferenciaUsuario(const QString &nomeTela)
{
    auto q = NovaConsulta({QStringLiteral(
        "SELECT PREFERENCIA FROM MIRVO.PREFERENCIA_USUARIO "
        "WHERE USERNAME = session_user AND FORM = :FORM")});
    q->ParamByName(QStringLiteral("FORM"))->SetAsString(nomeTela);
    q->Open();
    // A screen with no saved row gives an empty text, which leaves the boxes as they are when it
    // is loaded.
    return q->IsEmpty() ? QByteArray() : q->Fields(0)->AsBlob();
}

// A null group produces an empty text, which replaces what was stored for the screen.
void SalvaPreferenciasUsuario(const QString &nomeTela, TWinControl *grupo)
{
    GravaPreferenciaUsuario(nomeTela, TextoPreferencias(grupo));
}

void CarregaPreferenciasUsuario(const QString &nomeTela, TWinControl *grupo)
{
    const QByteArray conteudo = LePreferenciaUsuario(nomeTela);
    // The text goes through a file in the temporary folder, which is left there.
    const QString arquivo = DiretorioTemporario() + nomeTela + QStringLiteral(".INI");
    QFile f(arquivo);
    // Truncating keeps the end of a longer earlier text from remaining after a shorter one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
    f.write(conteudo);
    // Closing writes out the buffered bytes, which must be in the file before DoArquivo reads it
    // below.
    f.close();
    if (!grupo)
        return;
    const TIniTexto ini = TIniTexto::DoArquivo(arquivo);
    PercorreCaixas(grupo, [&](TCheckBox *box) {
        try {
            // The box's current state is the default, so a box added to the screen after the last
            // save keeps it. The try is inside the walk, so one unreadable value does not stop the
            // others from loading.
            box->SetChecked(ini.LeBooleano(box->Name(), QStringLiteral("Checked"), box->Checked()));
        } catch (const EConvertError &) {
            // Not a Boolean: that box keeps its state.
        }
    });
}

// Cancelling the dialog and declining to replace an existing file both give an empty name, which
// ExportaGridExcel takes as the order to stop.
QString EscolheArquivoExcel()
{
    TSaveDialog dialogo(nullptr);
    dialogo.Title = QStringLiteral("Exportar dados do grid");
    dialogo.Filter = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    // A name typed without an extension gets this one, which the export then refuses.
    dialogo.DefaultExt = QStringLiteral("Null");
    if (!dialogo.Execute())
        return QString();
    if (QFileInfo::exists(dialogo.FileName)
        && MessageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), mtConfirmation,
                      mbYes | mbNo) != mrYes)
        return QString();
    return dialogo.FileName;
}

// ---- grid export ---------------------------------------------------------------------------

QString FormatoPlanilha(const QString &mascara)
{
    // Only the plain number masks: digit placeholders with a thousands flag (a comma anywhere in
    // the integer part) and decimals. A mask with literal text or sections keeps the general
    // format of the spreadsheet.
    static const QRegularExpression re(QStringLiteral("^([#0,]*)(\\.([#0]+))?$"));
    const QString texto = mascara.trimmed();
    const auto m = re.match(texto);
    // The expression also matches an empty text, so that case is tested separately. An empty
    // result means that the cell gets no number format.
    if (texto.isEmpty() || !m.hasMatch())
        return QString();
    QString inteira = m.captured(1);
    const bool milhar = inteira.contains(QLatin1Char(','));
    inteira.remove(QLatin1Char(','));
    // A mask without an integer part gets one digit: ".00" becomes "0.00".
    if (inteira.isEmpty())
        inteira = QStringLiteral("0");
    // The commas were removed above and one is put back at the thousands place, keeping the number
    // of required digits. One zero gives "#,##0", two give "#,#00", and six give "000,000". A mask
    // without zeros is treated as having one.
    if (milhar) {
        const int zeros = std::max(1, int(inteira.count(QLatin1Char('0'))));
        inteira = zeros <= 3 ? QStringLiteral("#,##0").left(5 - zeros) + QString(zeros, QLatin1Char('0'))
                             : QString(zeros - 3, QLatin1Char('0')) + QStringLiteral(",000");
    }
    return m.captured(3).isEmpty() ? inteira : inteira + QLatin1Char('.') + m.captured(3);
}

void ExportaGridArquivo(TCustomDBGrid *grid, const QString &arquivo)
{
    // The extension alone chooses the format, in any letter case, and an unsupported one throws
    // before the grid is touched.
    const QString extensao = QFileInfo(arquivo).suffix().toUpper();
    TSpreadsheetWriter::Kind tipo;
    if (extensao == QLatin1String("XLS"))
        tipo = TSpreadsheetWriter::Kind::Xls;
    else if (extensao == QLatin1String("XLSX"))
        tipo = TSpreadsheetWriter::Kind::Xlsx;
    else
        throw Exception(QStringLiteral("Extensão de arquivo não suportada!"));

    // The file holds the whole grid, every group and every master's details open, whatever the
    // user had open; the screen gets its own lines back afterwards, also on failure.
    struct Expansao {
        // This stays null until a state has been saved, so the destructor restores nothing when
        // the grid was not expanded.
        TCustomDBGrid *grid = nullptr;
        TGridViewState estado;
        ~Expansao()
        {
            if (grid)
                grid->RestoreViewState(estado);
        }
    } expansao;
    // A grid with neither groups nor details already shows its lines, so it is left alone.
    if (grid && grid->DataSet() && grid->DataSet()->Active()
        && (!grid->GroupColumns().empty() || grid->DetailLevel())) {
        expansao.estado = grid->SaveViewState();
        // Set after the state is saved and before anything is expanded, so a failure during the
        // expansion is undone too.
        expansao.grid = grid;
        grid->BeginUpdate();
        grid->FullExpand();
        if (grid->DetailLevel())
            grid->ExpandAllMasters();
        grid->EndUpdate();
    }

    auto planilha = TSpreadsheetWriter::create(tipo, arquivo);
    const std::vector<TColumn *> colunas = grid ? grid->VisibleColumns() : std::vector<TColumn *>{};
    TDataSet *dados = grid ? grid->DataSet() : nullptr;
    // The lines as the view shows them: its order and filters, group lines and their footers,
    // detail lines under expanded masters.
    const int linhas = dados && dados->Active() ? grid->ViewRowCount() : 0;
    // Row 0 holds the captions, so one row is set aside: a sheet of 100 rows takes 99 grid lines.
    // The count is taken after the expansion, which adds lines.
    if (linhas + 1 > planilha->maxRows())
        throw Exception(QStringLiteral("O grid tem mais linhas do que a planilha comporta (%1).")
                            .arg(planilha->maxRows() - 1));
    // Columns beyond the sheet's limit are left out, while too many lines stop the export above.
    const int usadas = std::min(int(colunas.size()), planilha->maxColumns());
    std::vector<TCellFormat> formatos(static_cast<size_t>(usadas));
    for (int col = 0; col < usadas; ++col) {
        TColumn *c = colunas[size_t(col)];
        TCellFormat titulo;
        titulo.bold = true;
        planilha->writeString(0, col, c->Caption(), titulo);
        // The grid's width is divided by 7 and kept between 6 and 80: 70 becomes 10, 20 is raised
        // to 6 and 700 is cut to 80.
        planilha->setColumnWidth(col, std::clamp(c->Width() / 7.0, 6.0, 80.0));
        TField *campo = c->Field();
        // The column's own mask takes precedence over the field's; with neither, the format stays
        // empty.
        const QString mascara = !c->DisplayFormat().isEmpty() ? c->DisplayFormat()
                                : campo ? campo->DisplayFormat() : QString();
        formatos[size_t(col)].numberFormat = FormatoPlanilha(mascara);
    }
    TCellFormat destaque;
    destaque.bold = true;
    for (int linha = 0; linha < linhas; ++linha) {
        const TGridRowKind tipoLinha = grid->ViewRowKind(linha);
        // The line for entering a new record holds no stored data, so nothing is written for it.
        if (tipoLinha == rkNewItem)
            continue;
        if (tipoLinha == rkGroup) {
            // A group line has one caption for the whole line, so it goes in the first column, in
            // bold.
            planilha->writeString(linha + 1, 0, grid->GroupCaption(linha), destaque);
            continue;
        }
        if (tipoLinha != rkData) {
            // Footers and detail lines: the texts the view paints under each column.
            for (int col = 0; col < usadas; ++col) {
                const QString texto = grid->ViewCellText(linha, colunas[size_t(col)]);
                if (!texto.isEmpty())
                    planilha->writeString(linha + 1, col, texto,
                                          tipoLinha == rkDetail ? TCellFormat() : destaque);
            }
            continue;
        }
        // Sorting, filters and group lines make the view's line number differ from the record's,
        // so it is translated before values are read.
        const int row = grid->ViewRowRecord(linha);
        for (int col = 0; col < usadas; ++col) {
            TColumn *c = colunas[size_t(col)];
            TField *campo = c->Field();
            // Check boxes, columns without a field and texts made by an event would lose what the
            // user sees if the raw value were written.
            if (!campo || c->CheckBox() || c->OnGetDisplayText || campo->OnGetText) {
                // What the grid shows is the value: write its text.
                planilha->writeString(linha + 1, col, c->DisplayText(row));
                continue;
            }
            const QVariant valor = dados->ValueAt(row, campo);
            // Numbers stay numbers in the sheet, with the column's mask as their format, so they
            // can be summed there. Other types are left to writeValue.
            if (VarIsNumeric(valor))
                planilha->writeNumber(linha + 1, col, valor.toDouble(), formatos[size_t(col)]);
            else
                planilha->writeValue(linha + 1, col, valor);
        }
    }
    // The file is finished here; the grid's earlier state returns afterwards, when expansao is
    // destroyed.
    planilha->close();
}

void ExportaGridExcel(TcxGrid *grid)
{
    const QString arquivo = EscolheArquivoExcel();
    if (arquivo.isEmpty())
        return;
    // A failure throws out of this call, so the closing message appears only after the file has
    // been written.
    ExportaGridArquivo(grid, arquivo);
    MessageDlg(QStringLiteral("Exportação do grid concluída."), mtInformation, mbOK);
}

// Class-less database routines that every screen calls: small reads, key lists passed into SQL
// through MIRVO.CLAUSULA_IN, per-user screen preferences, the grid export to a spreadsheet file
// and a few control helpers.
//
// Every routine that touches the database runs its own query on "Data_Base" (the module's
// database) and frees it before returning, also when it fails; nothing is cached between calls.
// Database errors reach the caller unchanged unless a routine says otherwise.
//
// Names that a routine places into the statement text (table, column and sequence names) must
// be plain identifiers, optionally qualified by a schema ("MIRVO_VEN.PRODUTO"); anything else
// raises EIdentificadorInvalido before any SQL runs. Values are always bound as parameters.
#pragma once

#include <core/exceptions.h>

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

class QObject;
class TCustomDBGrid;
class TParams;
class TQuery;
class TWinControl;
class TcxGrid;

// A table, column or sequence name that is not a plain (schema-qualified) identifier.
class EIdentificadorInvalido : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EIdentificadorInvalido"); }
};

// Name of the module's database, the one every query of the module names.
inline const QString NomeBancoDados = QStringLiteral("Data_Base");

// A new query on the module's database holding the statement (lines, or text split at line
// breaks), nothing bound and not opened; the caller owns it. Every one-off statement of the
// modules starts here.
std::unique_ptr<TQuery> NovaConsulta(const QString &sql = QString());
std::unique_ptr<TQuery> NovaConsulta(const QStringList &sql);

// A query a screen (or one of its parts) keeps for its life: owned by `dono` and deleted with it,
// named so the screen's bindings and tests find it, on the module's database, holding the
// statement (none when empty), not opened.
TQuery *ConsultaDaTela(QObject *dono, const QString &nome, const QString &sql = QString());

// Values to bind by name on a one-off statement.
using ValoresConsulta = std::initializer_list<std::pair<const char *, QVariant>>;
// A statement on the module database with its values bound (a value the statement does not name,
// a condition left out, is not bound), opened, or executed when `executa`.
std::unique_ptr<TQuery> AbreConsulta(const QString &sql, ValoresConsulta valores, bool executa = false);

// True for "NAME" or "SCHEMA.NAME" made of letters, digits, '_' and '$', not starting with a
// digit or '$'.
bool IdentificadorValido(const QString &nome);

// ---- company, user and session -------------------------------------------------------------

// 0 or less: "<Todas>" (no query); otherwise RAZAO_SOCIAL of MIRVO_FIS.EMPRESA in upper case,
// "" when the company does not exist.
QString NomeEmpresa(double empresa);
// A company as the company lists show it: its code in brackets, at least two digits and never
// cut, then its legal name ("(02) NAME", "(100) NAME"), for the company table under `alias`.
QString SqlEmpresaEntreParenteses(const QString &alias);
// LOGOTIPO of the session's current company; a null image when there is none, the logo is null
// or anything fails (failures are swallowed).
QImage LogotipoEmpresa();
// The database user of the session.
QString UsuarioBanco();
// The number of the database user.
int CodigoUsuarioBanco();
// The session's current company (MIRVO.PKG_MIRVO.GET_EMPRESA): an integer, null when none is set.
QVariant EmpresaAtual();

// A value read from a dataset or a parameter as a number; null or not a number gives 0.
double NumeroOuZero(const QVariant &valor);
// The server's clock (SYSDATE).
QDateTime DataHoraServidor();
// The host's "*BDE*" rows of MIRVO.MIRVO_SESSION, ordered by N_VALUE, as "NAME=VALUE" lines
// ("*BDE*" removed from the name); the rows are deleted. Each line ends with CR LF.
QString ImportaParametrosSessao();

// ---- lookups -------------------------------------------------------------------------------

// SELECT campo FROM tabela WHERE campoChave = :1 [AND (condicao)]: the first column of the first
// row, null when no row matches. The key is bound by its own kind (a number as its plain text,
// whatever the module's decimal separator). The condition is program text, pasted as given.
//
// Argument order: the key value comes before the optional condition.
QVariant BuscaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                         const QVariant &chave, const QString &condicao = QString());
// The same statement for a list of columns ("A, B, C"), key bound with its own type: nullptr
// when no row matches; otherwise one parameter per column, in column order, named like the
// column, with its data type, input-output, its value the column's text ("" for null).
std::unique_ptr<TParams> BuscaRegistro(const QString &tabela, const QString &campos,
                                       const QString &campoChave, const QVariant &chave,
                                       const QString &condicao = QString());
// The named column of MIRVO.CONFIG_MIRVO's first row; null when the table is empty.
QVariant ValorConfiguracao(const QString &campo);
// The next value of a sequence. Any failure (a missing sequence, an invalid name) raises
// "Sequence <name> não existe!".
double ProximoSequencial(const QString &sequencia);
// 0: true without a query. Otherwise ATIVA of MIRVO_VEN.CATEGORIA_PEDIDO: no row shows
// "Categoria não cadastrada!" and gives false; an inactive category shows "Atenção! Esta
// categoria está desativada!" and gives false. Never raises for these cases.
bool CategoriaPedidoAtiva(double categoria);
// ATIVA of MIRVO_VEN.ENTIDADE (1 active, 0 inactive); 0 when the entity does not exist.
int EntidadeAtiva(double entidade);

// ---- key lists for SQL (MIRVO.CLAUSULA_IN) -------------------------------------------------

// Deletes the rows of the key (no commit).
void LimpaClausulaIn(int chave);
// Inserts one row under the key: numbers (integer, floating point, currency, byte) in NUMERO,
// dates in DATA, texts in CARACTER, each bound with its own type. Any other kind (a Boolean,
// null ...) raises "Tipo de dado inválido!" and writes nothing. No commit.
void GravaClausulaIn(int chave, const QVariant &valor);
// Inserts every number of the list under the key in one statement (a list of any length costs
// one round trip). A NaN or infinite value raises "Tipo de dado inválido!" and writes nothing.
void GravaClausulaIn(int chave, const QList<double> &numeros);

// ---- SQL text and text helpers -------------------------------------------------------------

// Every line of the query's SQL through SubstituiTodos; the query is left closed.
void SubstituiTextoSQL(TQuery *query, const QString &antigo, const QString &novo);
// The folder for temporary files, with its trailing separator.
QString DiretorioTemporario();

// ---- controls ------------------------------------------------------------------------------

// Enables or disables the controls inside the container, depth first: plain and data-bound edit
// boxes become read-only (not disabled); date edits, other edit controls (memos, numeric edits),
// buttons, speed buttons, radio groups, check boxes, lookup combo boxes and grid-pack grids are
// enabled or disabled; every other control is left as it is.
void HabilitaControles(TWinControl *container, bool habilitar);
// Whether the query's current record holds changes (false for none, closed or empty).
bool RegistroAlterado(TQuery *query);

// ---- grid export and preferences -----------------------------------------------------------

// Asks for a file name ("Exportar dados do grid"); "" when cancelled or when the user refuses
// to replace an existing file.
QString EscolheArquivoExcel();
// Writes every row of the grid to the XLS or XLSX file the user chooses, then tells the user
// "Exportação do grid concluída."; any other extension raises "Extensão de arquivo não
// suportada!" and writes nothing.
void ExportaGridExcel(TcxGrid *grid);
// The export itself, to a named file (extension ".XLS" or ".XLSX" in any letter case): a title
// row with the visible columns' captions, then one row per grid row with numbers, dates and
// texts as such (numbers keep the column's display format). Every group and every master's
// details are written as if expanded; the grid shows what it showed before.
void ExportaGridArquivo(TCustomDBGrid *grid, const QString &arquivo);
// A display format of the module's masks (",0.00", "0.000") as a spreadsheet number format
// ("#,##0.00", "0.000"); "" for none or for a mask it cannot express.
QString FormatoPlanilha(const QString &mascara);
// One preference text of the session's database user for a screen (or a part of it, named
// after it): read ("" when none) and stored, replacing the one before.
QByteArray LePreferenciaUsuario(const QString &nomeTela);
void GravaPreferenciaUsuario(const QString &nomeTela, const QByteArray &texto);
// Stores / restores the states of the check boxes inside the group box (at any depth) for the
// session's database user and that screen.
void SalvaPreferenciasUsuario(const QString &nomeTela, TWinControl *grupo);
void CarregaPreferenciasUsuario(const QString &nomeTela, TWinControl *grupo);
// The preference text of the check boxes inside the group box (INI, CR LF, UTF-8).
QByteArray TextoPreferencias(TWinControl *grupo);

// ---- INI text ------------------------------------------------------------------------------

// An INI document read from text, as the preference files and the grid pack's translation file
// hold it: "[Section]" lines and "Key=Value" lines; section and key names compare ignoring letter
// case; blanks around names and values are dropped; lines starting with ';' are comments.
class TIniTexto {
public:
    TIniTexto() = default;
    explicit TIniTexto(const QString &texto);
    static TIniTexto DoArquivo(const QString &arquivo);   // an unreadable file reads as empty

    QStringList Secoes() const;   // in file order
    QStringList Chaves(const QString &secao) const;   // in file order
    bool ExisteValor(const QString &secao, const QString &chave) const;
    QString LeTexto(const QString &secao, const QString &chave,
                    const QString &padrao = QString()) const;
    // "True"/"False" in any letter case, or a number (non-zero is true); a missing key gives
    // padrao; any other text raises EConvertError.
    bool LeBooleano(const QString &secao, const QString &chave, bool padrao) const;

private:
    struct Secao {
        QString nome;
        QList<QPair<QString, QString>> valores;
    };
    const Secao *secao(const QString &nome) const;
    QList<Secao> secoes_;
};

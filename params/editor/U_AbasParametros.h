// The tabs of the parameter editor as data: per tab its controls, lookup fields, enabling rules
// and user grids. The editor hands all of them to TConstrutorAbas.
#pragma once

#include "C_CamposParametro.h"
#include "U_AbaNotaFiscal.h"

#include <QStringList>

#include <functional>

namespace abas {

// Top tabs in their order on screen.
QStringList AbasSuperiores();

// Builds every tab's tables onto the editor's pages (top tabs first, in their order) and ties
// the rules to the record.
// permiteCamara: whether the work station may address chambers (reception destinations).
// fundeinfra: what the Fundeinfra and Multi CTe cost-object checks read of the editor (a unified
// chart of accounts ...).
void ConstroiTodas(TConstrutorAbas &abas, std::function<int()> permiteCamara = [] { return 0; },
                   TContextoFundeinfra fundeinfra = {[] { return 0; }, [] { return true; }, [](bool) {}});

// "Parâmetros Gerais" with "Transferência", "Pré-Cadastro de Cliente" and "Permissões".
std::vector<TDefinicaoControle> ControlesGerais();
std::vector<TDefinicaoPesquisa> PesquisasGerais();
std::vector<TDefinicaoRegra> RegrasGerais();
std::vector<TDefinicaoGradeUsuario> GradesGerais();

// "Estoque".
std::vector<TDefinicaoControle> ControlesEstoque();
std::vector<TDefinicaoRegra> RegrasEstoque();

// "Pedido" (without its "Cancelamento Pedido" and "Data Entrega" pages).
std::vector<TDefinicaoControle> ControlesPedido();
std::vector<TDefinicaoPesquisa> PesquisasPedido();
std::vector<TDefinicaoRegra> RegrasPedido();
std::vector<TDefinicaoGradeUsuario> GradesPedido();

// "Devolução Nota de Saída" and "Certificado Inspeção Sanitária" (its print parameters; the
// observation grid is the editor's).
std::vector<TDefinicaoControle> ControlesDevolucao();
std::vector<TDefinicaoPesquisa> PesquisasDevolucao();
std::vector<TDefinicaoRegra> RegrasDevolucao();
std::vector<TDefinicaoControle> ControlesCertificado();

// "Recepção de Produtos" with "Geral", "Devolução Entrada Física" and "Permissões".
std::vector<TDefinicaoControle> ControlesRecepcao();
std::vector<TDefinicaoPesquisa> PesquisasRecepcao();
std::vector<TDefinicaoRegra> RegrasRecepcao();
std::vector<TDefinicaoGradeUsuario> GradesRecepcao();

// "Integração" (without its "Integração Pré Cadastro Cliente" page).
std::vector<TDefinicaoControle> ControlesIntegracao();
// contexto: the unified chart of accounts decides the Multi CTe account's cost objects.
std::vector<TDefinicaoPesquisa> PesquisasIntegracao(TContextoFundeinfra contexto = {[] { return 0; }, [] { return true; }, [](bool) {}});
std::vector<TDefinicaoRegra> RegrasIntegracao();
// The Multi CTe cost-object search: it needs the account first and narrows to its cost objects.
void LigaObjetoCustoMultiCte(TConstrutorAbas &abas, TContextoFundeinfra contexto);
// The Multi CTe columns emptied when the integration is switched off.
QStringList ColunasMultiCTe();

// "Crédito e Cobrança" (without its "Análise Crédito" page).
std::vector<TDefinicaoControle> ControlesCredito();
std::vector<TDefinicaoPesquisa> PesquisasCredito();
std::vector<TDefinicaoRegra> RegrasCredito();
std::vector<TDefinicaoGradeUsuario> GradesCredito();
// The routine that blocks clients in default, filled in when "Rotina" is left empty.
QString RotinaBloqueioPadrao();

// "ICMS".
std::vector<TDefinicaoControle> ControlesIcms();
std::vector<TDefinicaoPesquisa> PesquisasIcms();

// "Frete": its settings, lookup fields, the CT-e group and the per-sector delivery fee.
std::vector<TDefinicaoControle> ControlesFrete();
std::vector<TDefinicaoPesquisa> PesquisasFrete();
// The billing page "Frete" and its two rules; shown = applied by the editor's show (a stored
// retention rate stays).
std::vector<TDefinicaoControle> ControlesFreteFaturamento();
TDefinicaoPesquisa PesquisaCfopRetencao();
void FechamentoFreteFaturamento(TConstrutorAbas &abas, bool aoMostrar);
void RetencaoIcmsFrete(TConstrutorAbas &abas, bool aoMostrar);
std::vector<TDefinicaoRegra> RegrasFrete();

// "Faturamento": its species and series page and the invoice observations (the billing grid
// and its other pages are not built yet). Leaving a series edit with an empty "Nota Saída"
// series sets that series to "-".
std::vector<TDefinicaoControle> ControlesFaturamento();
void LigaSeries(TConstrutorAbas &abas);

// "Análise Crédito" of "Crédito e Cobrança": its switches (the users' list is the editor's).
std::vector<TDefinicaoControle> ControlesAnaliseCredito();

// The record's display columns the lookup fields fill (not columns of the table): the list
// query must provide them, and they are left out of the generated updates.
QStringList ColunasDescricao();

}  // namespace abas

-- The demo companies' parameter rows get what a new row of the parameter list gets, where they
-- hold nothing yet, so the editor opens, saves and closes on them as on a row made by the list.
DO $$
DECLARE
  d record;
BEGIN
  FOR d IN
    SELECT v.coluna, v.valor, c.data_type
      FROM (VALUES
    ('bloqueio_cliente_novo', '0'),
    ('processa_bloqueio_automatico', '0'),
    ('percentual_limite_troca', '0'),
    ('processa_auto_desbloqueio', '0'),
    ('visualizar_tipo_agente', '0'),
    ('dias_maximo_entrega', '0'),
    ('bloqueio_cliente_altera', '0'),
    ('pedido_troca_romaneio', '0'),
    ('verifica_estoque', '0'),
    ('utiliza_peso_minimo', '0'),
    ('imprime_tipo_nota', '0'),
    ('importa_pesos_pedido', '0'),
    ('desbloqueio_rede', '0'),
    ('bloqueio_rede', '0'),
    ('imprime_ipi_nota', '0'),
    ('utiliza_custo_tabela', '0'),
    ('consulta_sintegra', '0'),
    ('altera_comissao_item_pedido', '0'),
    ('desconto_frete_item', '0'),
    ('imprime_peso_bruto_romaneio', '0'),
    ('percentual_frete_pedido', '0'),
    ('abatimento_titulo_devolucao', '0'),
    ('utiliza_frete_pedido', '0'),
    ('impressao_etiqueta_automatico', '0'),
    ('atualiza_totais_nota_fiscal', '0'),
    ('exibe_obs_do_cliente_pedido', '0'),
    ('frete_rpa', '0'),
    ('consulta_sintegra_marchant', '0'),
    ('controla_numeracao_nota', '0'),
    ('valor_pauta_fis', '0'),
    ('trava_data_validade_expedicao', '0'),
    ('limite_dias_entrega', '0'),
    ('habilita_criterio_faturamento', '0'),
    ('utiliza_peso_bruto', '0'),
    ('obrigatorio_ordem_compra', '0'),
    ('obrigatorio_documento', '0'),
    ('desconto_abatimento_boleto', '0'),
    ('expede_produto_terceiro', '0'),
    ('atualiza_preco_margem_comissao', '0'),
    ('fechamento_frete_faturamento', '0'),
    ('bloqueio_tabela_preco', '0'),
    ('utiliza_etiqueta_rast', '0'),
    ('travar_fat_valor_divergente', '0'),
    ('atualiza_custo_pedido_faturado', '0'),
    ('incluir_nota_dev_reg_entrada', '0'),
    ('utiliza_controle_csn', '0'),
    ('informar_numero_sif', '0'),
    ('peso_bruto_nota_frete', '0'),
    ('utiliza_limite_credito_rpl', '0'),
    ('validar_tipo_frete_romaneio', '0'),
    ('calcula_frete_automatico', '0'),
    ('palletiza_automatico_recepcao', '0'),
    ('imp_dt_prod_val_tp_conservacao', '0'),
    ('imprime_icms_frete_nota', '0'),
    ('validar_existencia_titulos_ven', '0'),
    ('imprime_nota_avulsa_papel', '0'),
    ('imprime_dacte_conferencia', '0'),
    ('utiliza_cte', '0'),
    ('dias_alerta_peps', '0'),
    ('dias_bloqueio_peps', '0'),
    ('serie_cte', '0'),
    ('grava_preco_liberado_tabela', '0'),
    ('validar_sexo_produto_expedicao', '0'),
    ('desab_estabilizacao_pesagem', '0'),
    ('utiliza_data_abate_recepcao', '0'),
    ('utiliza_remessa_armazenagem', '0'),
    ('utiliza_pauta_transferencia', '0'),
    ('gera_estoque_importacao_nota', '0'),
    ('imprimir_data_abate_etiqueta', '0'),
    ('valida_canhoto_frete', '0'),
    ('valida_cliente_dev_romaneio', '0'),
    ('gerar_titulo_receber_separado', '0'),
    ('utiliza_faturamento_cota', '0'),
    ('vencimento_titulo_data_entrega', '0'),
    ('solicita_data_abate', '0'),
    ('insere_produto_base', '0'),
    ('exclui_produto_base', '0'),
    ('corte_automatico_pedido', '0'),
    ('utiliza_data_validade_recepcao', '0'),
    ('peso_minimo_balancao', '0'),
    ('peso_maximo_balancao', '0'),
    ('tara_minima_balancao', '0'),
    ('tara_maxima_balancao', '0'),
    ('peso_medio_gancho', '0'),
    ('peso_medio_pallet', '0'),
    ('utiliza_numero_lote_recepcao', '0'),
    ('obriga_numero_lote_recepcao', '0'),
    ('obriga_data_validade_recepcao', '0'),
    ('solicita_sif_compra_produtos', '0'),
    ('obriga_sif_compra_produtos', '0'),
    ('imp_rastreab_comprov_entrega', '0'),
    ('utiliza_leitura_etq_fornecedor', '0'),
    ('relacionar_estoque_tabela', '0'),
    ('forma_devolucao_pallet', '0'),
    ('montar_pallet_devolucao', '0'),
    ('utiliza_selo_fiscal', '0'),
    ('utiliza_calculo_icms_frete', '0'),
    ('obrigatorio_motorista_cte', '0'),
    ('obrigatorio_veiculo_cte', '0'),
    ('solicita_pecuarista_recepcao', '0'),
    ('nfe_tarja_cancelada', '0'),
    ('confirmar_peso_transferencia', '0'),
    ('confirma_peso_expedicao_tendal', '0'),
    ('gerar_receber_frete_terceiro', '0'),
    ('imprime_canhoto_pendente_fat', '0'),
    ('canhoto_pendente_dias', '0'),
    ('obrig_inf_adic_pre_cadastro', '0'),
    ('icms_pago_tomador', '0'),
    ('imprime_documento_pdf', '0'),
    ('incluir_linha_digitavel_danfe', '0'),
    ('obrig_inf_transp_recepcao', '0'),
    ('utiliza_almox_padrao_recepcao', '0'),
    ('valida_doc_rec_transf_produto', '0'),
    ('utiliza_transf_prod_rastreado', '0'),
    ('liberar_preco_acordo_qtde_neg', '0'),
    ('rastreabilidade_refaturamento', '0'),
    ('permite_nfe_nao_autorizada_dev', '0'),
    ('exibe_prod_expedicao', '0'),
    ('permite_desconto', '0'),
    ('venda_liberada', '0'),
    ('permite_alterar_preco_venda', '0'),
    ('sobconsulta', '0'),
    ('forma_apuracao_volume_vendido', '0'),
    ('oculta_valor_faturamento_web', '0'),
    ('visualiza_popup_itens', '0'),
    ('permite_pesagem_mult_romaneio', '0'),
    ('bloq_alteracao_und_pedidoweb', '0'),
    ('deduzir_ped_carteira_cota_dia', '0'),
    ('retencao_icms_frete', '0'),
    ('utiliza_monitoramento_viagem', '0'),
    ('atualizar_coordenadas_cliente', '0'),
    ('notificar_titulo_vencendo', '0'),
    ('inf_numero_lote_produto', '0'),
    ('cancelar_aut_pedidos', '0'),
    ('dias_cancelamento_pedido', '0'),
    ('emitir_alerta_pedido_pendente', '0'),
    ('ped_exibir_obs_corpo', '0'),
    ('emitir_alert_pedido_dt_futura', '0'),
    ('validar_data_entrega_pedido', '0'),
    ('qtde_inicial_sob_consulta', '0'),
    ('integra_safe_trace', '0'),
    ('atribuir_mod_frete', '0'),
    ('qtde_final_sob_consulta', '0'),
    ('exibe_prod_pai_composicao', '0'),
    ('nao_enviar_transp_op_intermun', '0'),
    ('nao_imprimir_inf_comp_impostos', '0'),
    ('valida_linha_prod_pedido_web', '0'),
    ('nao_utiliza_conta_especpadrao', '0'),
    ('gera_desc_tit_acordo_comercial', '0'),
    ('processa_bloqueio_inatividade', '0'),
    ('alterar_situacao_bloqueio_aut', '0'),
    ('alterar_situacao_bloqueio_ina', '0'),
    ('alterar_situacao_desbloqueio', '0'),
    ('ativar_controle_anali_credito', '0'),
    ('busca_especie_cobranca_venda', '0'),
    ('processa_maior_acumulo', '0'),
    ('taxa_entrega_setor', '0'),
    ('expedir_com_uma_dev_pendente', '0'),
    ('atualiza_status_pedido_jcom', '0'),
    ('utiliza_conta_corrente_acordo', '0'),
    ('obriga_email_precadastro', '0'),
    ('cota_faturamento_ate', '0'),
    ('utiliza_workflow_tabela_preco', '0'),
    ('integracao_cliente_jcom', '0'),
    ('ativa_horario_pedidos', '0'),
    ('item_pedido_abaixo_tabela', '0'),
    ('utiliza_notificacao_lib_preco', '0'),
    ('limite_quebra_peso', '0'),
    ('realiza_recepcao_auto', '0'),
    ('obriga_inf_horario_recebimento', '0'),
    ('obriga_data_abate_recepcao', '0'),
    ('obriga_data_producao_recepcao', '0'),
    ('obriga_qtde_pecas_recepcao', '0'),
    ('utiliza_qtde_pecas_recepcao', '0'),
    ('utiliza_data_producao_recepcao', '0'),
    ('utiliza_controle_vida_recep', '0'),
    ('limita_data_romaneio', '0'),
    ('ativa_controle_log_etiqueta', '0'),
    ('utiliza_area_separacao', '0'),
    ('dividir_processo_separacao', '0'),
    ('utiliza_etiqueta_veiculo', '0'),
    ('tipo_tamanho_carrinho', '0'),
    ('tipo_tamanho_etiqueta_lote', '0'),
    ('forma_conferencia_embarque', '0'),
    ('permite_rec_prod_peso_padrao', '0'),
    ('permit_liberar_or_sem_chave_nf', '0'),
    ('ativar_controle_dt_faturamento', '0'),
    ('alcada_aprovar_avfinanceira', '0'),
    ('hora_saida_faturamento', '0'),
    ('aprovar_desbloq_inadimplente', '0'),
    ('aprovar_desbloqueio_inativos', '0'),
    ('fifo_descontar_qtd_reservada', '0'),
    ('ativa_bloqueio_devolucao', '0'),
    ('separacao_produtos_por_lote', '0'),
    ('conta_corrente_flex_utiliza', '0'),
    ('dividir_separacao_por_grupo', '0'),
    ('preencher_cep_automaticamente', '0'),
    ('consiste_exped_peso_liquido', '0'),
    ('ativar_integracao_multi_cte', '0'),
    ('add_bo_inform_adicionais_nfe', '0'),
    ('gerar_contribuicao_fundeinfra', '0'),
    ('desconsidera_frete_base_ipi', '0'),
    ('processa_maior_exposicao', '0'),
    ('utiliza_estoque_reservado', '0'),
    ('roteirizacao_crossdocking', '0'),
    ('exibe_opcao_nao_aceita_encerra', '1'),
    ('solicita_placa_expedicao', '1'),
    ('credita_icms_frete', '1'),
    ('scanner_recepcao', '1'),
    ('solicita_placa_recepcao', '1'),
    ('validar_grupo_icms_pedido', '1'),
    ('tabela_preco_descentralizada', '1'),
    ('validar_producao_expedicao', '1'),
    ('incluir_fretes', '1'),
    ('arredonda_peso_gancheira', '1'),
    ('identificacao_ambiente_nfe', '1'),
    ('formato_impressao_danfe', '1'),
    ('utiliza_nfe', '1'),
    ('imprime_danfe_conferencia', '1'),
    ('tipo_emissor', '1'),
    ('controla_ctrc_empresa', '1'),
    ('incluir_devolucao_peps', '1'),
    ('exibir_icms_antecipado_danfe', '1'),
    ('inclui_icms_antecipado_receber', '1'),
    ('pesquisa_automatica_romaneio', '1'),
    ('layout_exportacao_dados', '1'),
    ('clientes_bloqueados_pedidoweb', '1'),
    ('imprime_recibo_pgto_entrega', '1'),
    ('revalidar_valor_pedido_min_exp', '1'),
    ('agrupa_pedidos', '1'),
    ('bloqueia_forma_expedicao', '1'),
    ('permite_contigencia_fsda', '1'),
    ('filtro_categoria_pedido', '2'),
    ('identificacao_ambiente_cte', '2'),
    ('casa_decimal_peso_nfe', '2'),
    ('casa_decimal_quantidade_nfe', '4'),
    ('validar_duplicidade_pedido', '4'),
    ('peso_maximo_expedicao', '40'),
    ('peso_minimo_expedicao', '60'),
    ('peso_limite_expedicao', '100'),
    ('hora_notificacao_lembrete_tit', '0.25'),
    ('hr_execucao_job_cancel_pedido', '0.25'),
    ('especie', 'NF'),
    ('especie_materia_prima', 'NF'),
    ('especie_devolucao_entrada', 'NF'),
    ('especie_devolucao_saida', 'NF'),
    ('especie_dev_materia_prima', 'NF'),
    ('especie_nfe_ent_produtor_rural', 'NF'),
    ('especie_nfe_sai_produtor_rural', 'NF'),
    ('serie_materia_prima', '1'),
    ('serie_devolucao_entrada', '1'),
    ('serie_devolucao_saida', '1'),
    ('serie_dev_materia_prima', '1'),
    ('serie', '1'),
    -- The producer invoices' series lie in their own range (a new row's '1' is refused on save).
    ('serie_nfe_ent_produtor_rural', '920'),
    ('serie_nfe_sai_produtor_rural', '920'),
    ('filtro_digitacao_pedido', 'R'),
    ('cota_estoque_segmentar', 'R'),
    ('layout_integracao', 'R'),
    ('tipo_validacao_data_entrega', 'R'),
    ('roteirizar_pedidos', 'F'),
    ('roteirizar_pedidos_filtro', 'F'),
    ('data_emissao_impostos', 'F'),
    ('tipo_nome_cliente', 'F'),
    ('distribuicao_marchant', 'D'),
    ('condicao_desconto', 'D'),
    ('serie_nota_frete', 'U'),
    ('tipo_validacao_cota', 'U'),
    ('frete_padrao', 'C'),
    ('tipo_dias_maximo_entrega', 'C'),
    ('devolucao_mercadoria', 'P'),
    ('exibir_pedido_nota_avulsa', '0'),
    ('especie_nota_frete', 'CTRC'),
    ('tipo_balanca_expedicao', 'T'),
    ('fechamento_expedicao', 'E'),
    ('tipo_expedicao', 'L'),
    ('tara_recepcao', 'B'),
    ('imprime_etq_cliente_expedicao', 'N'),
    ('tipo_monitoramento', 'DRI'),
    ('recolhimento_fundeinfra', 'A')) v(coluna, valor)
      JOIN information_schema.columns c
        ON c.table_schema = 'mirvo_ven' AND c.table_name = 'parametros' AND c.column_name = v.coluna
  LOOP
    EXECUTE format('UPDATE mirvo_ven.parametros SET %I = coalesce(%I, %L)', d.coluna, d.coluna, d.valor);
  END LOOP;
END $$;

-- Client pre-registration defaults: client types, service types with what they bring along, and
-- the sales channels.
INSERT INTO mirvo_ven.canal_vendas (id_canal_vendas, descricao)
  VALUES (1, 'VAREJO'), (2, 'ATACADO'), (3, 'FOOD SERVICE') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.tipo_cliente (sequencial_tipo_cliente, codigo_tipo_cliente, descricao, detalhes, id_canal_vendas)
  VALUES (1, '1', 'SUPERMERCADO', 'LOJAS DE AUTO SERVIÇO', 1), (2, '2', 'AÇOUGUE', 'CASAS DE CARNE', 1),
         (3, '3', 'RESTAURANTE', 'BARES E RESTAURANTES', 3) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.tipo_atendimento (id_tipo_atendimento, descricao)
  VALUES (1, 'AUTO SERVIÇO'), (2, 'BALCÃO'), (3, 'ENTREGA PROGRAMADA') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.cliente_metragem (id_cliente_metragem, descricao)
  VALUES (1, 'ATÉ 200 M²'), (2, 'DE 200 A 1000 M²'), (3, 'ACIMA DE 1000 M²') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.cliente_funcionarios (id_cliente_funcionarios, descricao)
  VALUES (1, 'ATÉ 10'), (2, 'DE 11 A 50'), (3, 'MAIS DE 50') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.cliente_niveis (id_cliente_niveis, descricao)
  VALUES (1, 'UM CHECK-OUT'), (2, 'ATÉ 5 CHECK-OUTS'), (3, 'MAIS DE 5 CHECK-OUTS') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.cliente_tamanho (id_cliente_tamanho, descricao)
  VALUES (1, 'PEQUENO'), (2, 'MÉDIO'), (3, 'GRANDE') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.publico_vendas (id_publico_vendas, descricao)
  VALUES (1, 'CLASSE A/B'), (2, 'CLASSE C'), (3, 'POPULAR') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.tipo_atendimento_item
       (id_tipo_atendimento_item, id_tipo_atendimento, id_cliente_metragem, id_cliente_funcionarios, id_cliente_niveis, bandejado)
  VALUES (1, 1, 3, 3, 3, 1), (2, 2, 1, 1, 1, 0), (3, 3, 2, 2, 2, 2) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.tipo_cliente_canal (sequencial_tipo_cliente, id_tipo_atendimento, id_canal_vendas)
  VALUES (1, 3, 2), (3, NULL, 3);
INSERT INTO mirvo_fin.tipo_cadastro (id_tipo_cadastro, codigo, descricao)
  VALUES (1, 'PJ', 'PESSOA JURÍDICA'), (2, 'PF', 'PESSOA FÍSICA') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.tipo_cadastro_usuario (id_tipo_cadastro, usuario)
  SELECT t, u FROM unnest(ARRAY[1, 2]) t, unnest(ARRAY['ADMIN', 'SUPERVISOR', 'GERENTE']) u;

-- Credit-limit approval levels and who approves or endorses each.
INSERT INTO mirvo_ven.alcada_limite_credito (id_alcada_limite_credito, valor_inicial, valor_final)
  VALUES (1, 0, 50000), (2, 50000.01, 250000), (3, 250000.01, 5000000) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.alcada_limite_credito_usuario (id_alcada_limite_credito_usuar, id_alcada_limite_credito, usuario, operacao)
  VALUES (1, 1, 'SUPERVISOR', 'A'), (2, 2, 'SUPERVISOR', 'V'), (3, 2, 'GERENTE', 'A'), (4, 3, 'GERENTE', 'A')
  ON CONFLICT DO NOTHING;
SELECT setval('mirvo_ven.sq_alcada_limite_credito', 10), setval('mirvo_ven.sq_alcada_limite_credito_usuar', 10);
UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1, alcada_aprovar_avfinanceira = 1 WHERE codigo_empresa = 1;

-- Shipping: label layouts, chambers, logistics texts, entry movements, scale stations and the
-- carcasses exempt from the weight confirmation.
INSERT INTO mirvo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout)
  VALUES (1, 'ETIQUETA CLIENTE 10X5', 1, 0), (2, 'ETIQUETA CLIENTE 10X10', 1, 1), (3, 'ETIQUETA CARRINHO', 1, 1),
         (4, 'ETIQUETA ANTIGA', 0, 0) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.camara (id_camara, descricao, ativo)
  VALUES (1, 'CÂMARA 01 - RESFRIADOS', 1), (2, 'CÂMARA 02 - CONGELADOS', 1), (3, 'CÂMARA DESATIVADA', 0)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo.auto_texto (id_auto_texto, nome, assunto, id_processo_notificacao)
  VALUES (501, 'DIVERGÊNCIA DE TARA', 'Tara divergente na expedição', 5),
         (502, 'CAPACIDADE EXCEDIDA', 'Carga acima da capacidade do veículo', 5) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, operacao)
  VALUES (501, 'ENTRADA ARMAZÉM TERCEIRO', 'E'), (502, 'DEVOLUÇÃO ARMAZÉM TERCEIRO', 'E') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_pcp.parametro_balanca (id_parametro_balanca, estacao, nome_alias, codigo_empresa, permite_enderecar_camara)
  VALUES (501, 'EXPED-PC01', 'BALANÇA DOCA 1', 1, 0), (502, 'EXPED-PC02', 'BALANÇA DOCA 2', 1, 0),
         (503, 'EXPED-PC03', 'BALANÇA OSSO', 1, 0) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.parametros_estacao_expedicao
       (id_parametro_estacao_expedicao, id_parametro_balanca, codigo_empresa, permite_carne_com_osso, permite_caixaria)
  VALUES (1, 501, 1, 0, 1), (2, 502, 1, 0, 1), (3, 503, 1, 1, 0) ON CONFLICT DO NOTHING;
SELECT setval('mirvo_ven.sq_parametro_estacao_expedicao', 10);
UPDATE mirvo_ven.produto SET tipo_classificacao = 'CCO'
 WHERE sequencial_produto IN (SELECT sequencial_produto FROM mirvo_ven.produto ORDER BY sequencial_produto LIMIT 3);
UPDATE mirvo_ven.parametros
   SET tipo_expedicao = 'B', utiliza_etiqueta_rast = 1, layout_etq_cliente_expedicao = 1,
       permissao_estacao_expedicao = 1, confirma_peso_expedicao_tendal = 1,
       id_auto_texto_tara_logistica = 501, email_dest_tara_logistica = 'logistica@frigorifico.demo'
 WHERE codigo_empresa = 1;

-- Earlier versions of company 1's DANFE additional data.
INSERT INTO mirvo.parametro_log (id_parametro_log, nome_tabela, nome_campo, chave_tabela, usuario, data_alteracao,
                                 valor_anterior, valor_atual)
  VALUES (1, 'MIRVO_VEN.PARAMETROS', 'DADOS_ADICIONAIS_DANFE', 'CODIGO_EMPRESA: 1', 'ADMIN', current_date - 30, NULL,
          'Pedido: <numero_pedido> - Vendedor: <nome_vendedor>'),
         (2, 'MIRVO_VEN.PARAMETROS', 'DADOS_ADICIONAIS_DANFE', 'CODIGO_EMPRESA: 1', 'SUPERVISOR', current_date - 7,
          'Pedido: <numero_pedido> - Vendedor: <nome_vendedor>',
          E'Pedido: <numero_pedido> - Romaneio: <numero_romaneio>\r\n<inicio_trecho_consumidor_final>Produto destinado ao consumidor final<final_trecho_consumidor_final>')
  ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.parametros SET dados_adicionais_danfe = 'Pedido: <numero_pedido> - Romaneio: <numero_romaneio>'
 WHERE codigo_empresa = 1 AND dados_adicionais_danfe IS NULL;

-- Delivery dates of company 1: the general week table and an exception for its first region.
UPDATE mirvo_fin.regiao_venda SET codigo_empresa = 1 WHERE codigo_empresa IS NULL;
INSERT INTO mirvo_ven.parametros_dt_entrega_ped
       (id_parametros_dt_entrega_ped, codigo_empresa, dia_semana, ate_horario, ate_numero_dias, apos_horario, apos_numero_dias)
  SELECT d, 1, d, CASE WHEN d = 7 THEN 11 ELSE 17 END / 24.0, CASE WHEN d = 7 THEN 2 ELSE 1 END,
         CASE WHEN d = 7 THEN 11 ELSE 17 END / 24.0, CASE WHEN d = 7 THEN 3 ELSE 2 END
    FROM generate_series(1, 7) d
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.parametros_dt_entrega_ped
       (id_parametros_dt_entrega_ped, codigo_empresa, dia_semana, ate_horario, ate_numero_dias, apos_horario, apos_numero_dias,
        sequencial_regiao_venda)
  SELECT 10 + g.dia_semana, 1, g.dia_semana, 15 / 24.0, 2, 15 / 24.0, 3, r.sequencial_regiao_venda
    FROM mirvo_ven.parametros_dt_entrega_ped g
   CROSS JOIN (SELECT sequencial_regiao_venda FROM mirvo_fin.regiao_venda WHERE codigo_empresa = 1
                ORDER BY nome LIMIT 1) r
   WHERE g.codigo_empresa = 1 AND g.sequencial_regiao_venda IS NULL AND g.sequencial_linha IS NULL
  ON CONFLICT DO NOTHING;
SELECT setval('mirvo_ven.sq_parametros_dt_entrega_ped', 100);
UPDATE mirvo_ven.parametros SET validar_data_entrega_pedido = 1, tipo_validacao_data_entrega = 'R'
 WHERE codigo_empresa = 1;

-- Billing: the commitment term's model, half-invoice title and collection kinds, contingency
-- authorisations, XML download parties, stock-output groups and volume products.
INSERT INTO mirvo.modelo_documento (id_modelo_documento, descricao) VALUES (501, 'TERMO DE COMPROMISSO DE ENTREGA')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo.modelo_documento_parametro (id_modelo_documento, nome) VALUES (501, 'SEQUENCIAL_ROMANEIO');
INSERT INTO mirvo_ven.parametros_nfe_contingencia
       (id_param_nfe_contingencia, codigo_empresa, numero_autorizacao, data_inicio, quantidade, numero_inicial, numero_final, vencido)
  VALUES (1, 1, 'SEFAZ-2026-0001', current_date - 60, 50, 1000, 1049, 1),
         (2, 1, 'SEFAZ-2026-0002', current_date - 5, 100, 1050, 1149, 0)
  ON CONFLICT DO NOTHING;
SELECT setval('mirvo_ven.sq_param_nfe_contingencia', 10);
INSERT INTO mirvo_ven.parametros_autoriza_xml (id_parametros_autoriza_xml, codigo_empresa, id_entidade)
  SELECT row_number() OVER (ORDER BY id_entidade), 1, id_entidade
    FROM (SELECT id_entidade FROM mirvo_ven.entidade WHERE cpf_cnpj IS NOT NULL ORDER BY id_entidade LIMIT 2) e
  ON CONFLICT DO NOTHING;
SELECT setval('mirvo_ven.sq_parametros_autoriza_xml', 10);
INSERT INTO mirvo_mat.grupo (codigo_familia, codigo_grupo, nome, baixa_estoque_importacao_nota)
  SELECT f.codigo_familia, g, f.nome || ' ' || CASE g WHEN 1 THEN 'RESFRIADO' ELSE 'CONGELADO' END, CASE g WHEN 1 THEN 1 ELSE 0 END
    FROM mirvo_mat.familia f CROSS JOIN generate_series(1, 2) g
  ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.produto SET assume_volume_nota = 1
 WHERE sequencial_produto IN (SELECT sequencial_produto FROM mirvo_ven.produto ORDER BY sequencial_produto LIMIT 2);
UPDATE mirvo_ven.parametros
   SET imprime_tipo_nota = '1', versao_xml_nfe = '4.00', versao_processo_emissao_nfe = '4.00',
       identificacao_ambiente_nfe = '2', formato_impressao_danfe = '1', tipo_emissor = '2', tipo_carga = '03'
 WHERE codigo_empresa = 1;

-- Freight: commitments, entry categories, carriers as suppliers (one of them deactivated), the
-- freight natures, travel category and expenses, and company 1's freight settings.
INSERT INTO mirvo_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro)
  VALUES (3101, 'FRETES SOBRE VENDAS', 1, 1), (3102, 'FRETES A RECEBER - DENTRO DO ESTADO', 1, 1),
         (3103, 'FRETES A RECEBER - FORA DO ESTADO', 1, 1) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, ativa)
  VALUES (901, 'CONHECIMENTO DE FRETE - VENDA', 1), (902, 'CONHECIMENTO DE FRETE - TRANSFERÊNCIA', 1) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa)
  VALUES (9101, 9101, 'TRANSPORTES RODOSUL LTDA', 'RODOSUL', 'S'), (9102, 9102, 'TRANSLOG CARGAS LTDA', 'TRANSLOG', 'N')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade, situacao)
  VALUES (9101, 'TRANSPORTES RODOSUL LTDA', 9101, 'A'), (9102, 'TRANSLOG CARGAS LTDA', 9102, 'A') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.natureza_operacao (codigo_natureza_operacao, nome, operacao)
  VALUES (1352, 'AQUISIÇÃO DE SERVIÇO DE TRANSPORTE', 'E'), (2352, 'AQUISIÇÃO DE SERVIÇO DE TRANSPORTE - FORA DO ESTADO', 'E'),
         (5352, 'PRESTAÇÃO DE SERVIÇO DE TRANSPORTE', 'S'), (6352, 'PRESTAÇÃO DE SERVIÇO DE TRANSPORTE - FORA DO ESTADO', 'S')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fro.categoria_viagem (id_categoria_viagem, codigo, descricao)
  VALUES (901, 'ENT', 'ENTREGA A CLIENTES'), (902, 'TRF', 'TRANSFERÊNCIA ENTRE FILIAIS') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fro.tipo_despesa (sequencial_tipo_despesa, codigo_despesa, descricao, tipo_despesa)
  VALUES (901, 'MON', 'MONITORAMENTO DE CARGA', 'D'), (902, 'DESC', 'DESCARGA', 'C'), (903, 'TXE', 'TAXA DE ENTREGA', 'C')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, tipo_complemento, atualiza_titulo)
  VALUES (901, 'COBRANÇA DE FRETE NO TÍTULO', 'D', 'D', 1) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.transportadora (sequencial_transportadora, razao_social, id_entidade, gerar_conhecimento_transporte)
  VALUES (9101, 'TRANSPORTES RODOSUL LTDA', 9101, 1) ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.parametros
   SET empenho_frete = 3101, categoria_frete_venda = 901, categoria_frete_transferencia = 902, fornecedor_frete = 9101,
       empenho_receber_de_frete = 3102, empenho_receber_fe_frete = 3103,
       cfop_frete_de = 1352, cfop_frete_fe = 2352, cfop_nota_frete_de = 1352, cfop_nota_frete_fe = 2352,
       id_categoria_viagem = 901, sequencial_tipo_despesa = 901, sequencial_tipo_despesa_descar = 902,
       taxa_entrega_setor = 1, despesa_taxa_entrega = 903, id_auto_texto_logistica = 502,
       codigo_instrucao_cobranca = 901, emitente_id_entidade = 9101,
       fechamento_frete_faturamento = 1, retencao_icms_frete = 1, retencao_icms_frete_aliquota = 12,
       retencao_icms_frete_cfop = 6352, atribuir_mod_frete = 1
 WHERE codigo_empresa = 1;

-- The freight modalities of the electronic invoice and company 1's default (FOB).
INSERT INTO mirvo_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao, tipo_transporte) VALUES
  (0, 'Contratação do Frete por conta do Remetente (CIF)', 'T'),
  (1, 'Contratação do Frete por conta do Destinatário (FOB)', 'T'),
  (2, 'Contratação do Frete por conta de Terceiros', 'T'),
  (3, 'Transporte Próprio por conta do Remetente', 'P'),
  (4, 'Transporte Próprio por conta do Destinatário', 'P'),
  (9, 'Sem Ocorrência de Transporte', 'X')
ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.parametros SET frete_padrao = '1' WHERE codigo_empresa = 1;

-- A unified chart of accounts: company 1's ledger accounts decide which cost objects may be used.
-- The ICMS guide's commitment books to an account with two cost objects (its list offers those
-- two); the freight account of the Multi CTe integration has two as well, the general expenses a
-- cost centre without cost objects (any active one).
UPDATE mirvo.config_mirvo SET plano_contas_unificado = '1';
INSERT INTO mirvo_ger.objeto_custo (codigo_objeto_custo, descricao, ativo)
  VALUES (10, 'ADMINISTRATIVO', 1), (20, 'COMERCIAL', 1), (30, 'LOGISTICA', 1), (40, 'INDUSTRIAL', 1),
         (50, 'FILIAL DESATIVADA', 0)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo, ativa,
                                      visivel_financeiro)
  VALUES (2101, 1, '21030001', 'ICMS A RECOLHER', 1, 1, 1), (3105, 1, '31020002', 'FRETES SOBRE COMPRAS', 1, 1, 1),
         (3109, 1, '31090001', 'DESPESAS GERAIS', 1, 1, 1)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
  SELECT c, o FROM (VALUES (2101, 20), (2101, 40), (3105, 20), (3105, 30)) v(c, o)
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_fis.conta_contabil_objeto_custo x
                      WHERE x.codigo_conta_contabil = v.c AND x.codigo_objeto_custo = v.o);
INSERT INTO mirvo_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, id_conta_contabil)
  VALUES (2101, 'ICMS A RECOLHER', 1, 1, 2101) ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.parametros SET empenho_icms = 2101, objeto_custo_icms = 40 WHERE codigo_empresa = 1;

-- Sanitary certificates of company 1: printing parameters and two observation texts.
UPDATE mirvo_ven.parametros SET serie_certificado = 'A', graus_certificado = '0 a 4', vias_certificado = 3,
                                informar_numero_sif = 1
 WHERE codigo_empresa = 1;
INSERT INTO mirvo_ven.parametros_obs_certificado (id_parametros_obs_certificado, codigo_empresa, observacao_geral,
                                                  observacao_corpo)
  SELECT nextval('mirvo_ven.sq_parametros_obs_certificado'), 1, g, c
    FROM (VALUES ('PRODUTO INSPECIONADO PELO SIF', 'Carne bovina resfriada, mantida entre 0 e 4 graus durante o transporte.'),
                 ('EMBALAGEM LACRADA', 'Lacre conferido na expedição; manter o veículo refrigerado até a entrega.')) v(g, c)
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.parametros_obs_certificado o WHERE o.codigo_empresa = 1);

-- What every company's row needs to pass the list's own save rules: the settlement type and the
-- collection instruction of an invoice's cancellation.
INSERT INTO mirvo_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, pagar)
  VALUES (901, 'BAIXA POR CANCELAMENTO DE NOTA', 'N', 1, 0) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, tipo_modificacao,
                                          gera_remessa, tipo_complemento, gera_estorno_comissao)
  VALUES (902, 'PEDIDO DE BAIXA - NOTA CANCELADA', 'B', 'S', 1, 'C', 1) ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.parametros SET codigo_baixa_cancelamento_nota = coalesce(codigo_baixa_cancelamento_nota, 901),
                                codigo_instrucao_cancelamento = coalesce(codigo_instrucao_cancelamento, 902);
-- The rows as a save leaves them: the job hours at midnight, no pending-stub days while stubs are
-- not printed.
UPDATE mirvo_ven.parametros SET hora_bloqueio_inatividade = coalesce(hora_bloqueio_inatividade, 0),
                                hr_execucao_maior_acumulo = coalesce(hr_execucao_maior_acumulo, 0),
                                canhoto_pendente_dias = CASE WHEN imprime_canhoto_pendente_fat = 1 THEN canhoto_pendente_dias END;

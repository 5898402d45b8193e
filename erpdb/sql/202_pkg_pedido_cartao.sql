-- PKG_PEDIDO: the card-payment routines of the order package.

-- The amount to pre-authorise on the card: the order's lines (quantity times unit price) plus
-- the order's pre-authorisation share; null for an order without lines.
CREATE FUNCTION mirvo_ven.pkg_pedido__busca_valor_pre_autorizacao(p_sequencial_pedido numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT round(sum(coalesce(i.quantidade, 0) * coalesce(i.valor_unitario, 0))
               * (1 + coalesce(max(p.perc_pre_autorizacao), 0) / 100), 2)
    FROM mirvo_ven.item_pedido i
    JOIN mirvo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
   WHERE i.sequencial_pedido = p_sequencial_pedido
$$;

-- Takes the pre-authorisation share of the order's payment kind onto the order.
CREATE FUNCTION mirvo_ven.pkg_pedido__atualiza_perc_pre_autorizacao(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE sql AS $$
  UPDATE mirvo_ven.pedido p
     SET perc_pre_autorizacao = coalesce((SELECT ec.perc_pre_autorizacao
                                            FROM mirvo_fin.especie_cobranca ec
                                           WHERE ec.id_especie_cobranca = p.id_especie_cobranca), 0)
   WHERE p.sequencial_pedido = p_sequencial_pedido
$$;

-- Records that the order's payment link was sent.
CREATE FUNCTION mirvo_ven.pkg_pedido__inserir_notificacao_link_pgto(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE sql AS $$
  INSERT INTO mirvo_ven.notificacao_link_pgto (id_notificacao_link_pgto, sequencial_pedido,
                                               url_link, data)
  SELECT nextval('mirvo_ven.sq_notificacao_link_pgto'), p.sequencial_pedido, p.url_link, mirvo_sys.sysdate()
    FROM mirvo_ven.pedido p
   WHERE p.sequencial_pedido = p_sequencial_pedido
$$;

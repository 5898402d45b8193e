-- An order's creation is the database's to record, as the ERP's own trigger does: the moment and
-- the database user of the insert, unless the inserting statement brings them (moved or copied
-- orders keep theirs).
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_registra_criacao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.data_criacao := coalesce(NEW.data_criacao, mirvo_sys.sysdate());
  NEW.usuario_criacao := coalesce(NEW.usuario_criacao, session_user);
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS pedido_registra_criacao ON mirvo_ven.pedido;
CREATE TRIGGER pedido_registra_criacao BEFORE INSERT ON mirvo_ven.pedido
  FOR EACH ROW EXECUTE FUNCTION mirvo_ven.pedido_registra_criacao();

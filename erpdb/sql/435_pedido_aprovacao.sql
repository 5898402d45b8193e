-- An order closed under a category that needs approval waits for it: closing (FECHADO 0 -> 1)
-- leaves an approved order ('A') awaiting approval ('E'), as the item editor's message says.
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_aguarda_aprovacao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.fechado = 1 AND OLD.fechado IS DISTINCT FROM 1 AND NEW.situacao = 'A'
     AND EXISTS (SELECT 1 FROM mirvo_ven.categoria_pedido c
                  WHERE c.sequencial_categoria_pedido = NEW.sequencial_categoria_pedido
                    AND c.necessita_aprovacao = 'S') THEN
    NEW.situacao := 'E';
  END IF;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS pedido_aguarda_aprovacao ON mirvo_ven.pedido;
CREATE TRIGGER pedido_aguarda_aprovacao BEFORE UPDATE OF fechado ON mirvo_ven.pedido
  FOR EACH ROW EXECUTE FUNCTION mirvo_ven.pedido_aguarda_aprovacao();

-- The few rows every database needs: the companies and the users' staff records.
INSERT INTO mirvo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc) VALUES
  (1, 'FRIGORIFICO BOM CORTE LTDA', 'BOM CORTE MATRIZ', '11222333000181'),
  (2, 'FRIGORIFICO BOM CORTE LTDA - FILIAL NORTE', 'BOM CORTE NORTE', '11222333000262'),
  (3, 'CARNES DO CERRADO S/A', 'CERRADO', '44555666000199');

INSERT INTO mirvo_rh.funcionario (codigo_funcionario, nome, username) VALUES
  (1, 'ADMINISTRADOR DO SISTEMA', 'ADMIN'),
  (2, 'JOAO VENDEDOR', 'VENDEDOR'),
  (3, 'MARIA SUPERVISORA', 'SUPERVISOR'),
  (4, 'CARLOS GERENTE', 'GERENTE'),
  (5, 'ANA CONSULTA', 'CONSULTA');

-- Demo company: a small manufacturer of aluminium frames, glass and shutters near Braga.
-- {{ANO}} and {{ANO_ANTERIOR}} stand for the current year and the one before; the company builder
-- replaces them so the documents always fall in this year and the last.
-- Values that follow from others (areas, totals, names copied into the extension rows) are derived
-- at the end, so each fact is written once.

-- Document types. AREAG: 0 internal, 1 quotations and notices, 2 orders, 3 invoices and credits,
-- 4 deliveries and stock movements, 5 and above other. ENTIDADE: 1 supplier, 2 customer,
-- 3 and above stock, 0 none.
INSERT INTO TPDOC (CODIGO, DESCR, AREAG, ENTIDADE, TPOPER, SINALCT) VALUES
    ('ORC', 'Orçamento',                      1, 2, 2, 0),
    ('ENC', 'Encomenda de Cliente',           2, 2, 2, 0),
    ('GR',  'Guia de Remessa',                4, 2, 2, 1),
    ('FAC', 'Fatura',                         3, 2, 2, 1),
    ('NC',  'Nota de Crédito',                3, 2, 2, 2),
    ('DI',  'Documento Interno',              0, 2, 2, 0),
    ('PI',  'Pedido Interno',                 0, 2, 2, 0),
    ('ECF', 'Encomenda a Fornecedor',         2, 1, 1, 0),
    ('VFA', 'Fatura de Fornecedor',           3, 1, 1, 1),
    ('VNC', 'Nota de Crédito de Fornecedor',  3, 1, 1, 2),
    ('TRF', 'Transferência entre Armazéns',   4, 3, 0, 0),
    ('ENT', 'Entrada de Stock',               4, 4, 0, 0),
    ('INV', 'Inventário',                     5, 3, 0, 0),
    ('AVS', 'Aviso de Produção',              1, 0, 0, 0),
    ('REQ', 'Requisição por Classificar',     NULL, NULL, NULL, NULL);

INSERT INTO NOMSERIE (TIPODOC, SERIE, DESCR) VALUES
    ('ORC', '1',   'Orçamentos'),
    ('ENC', '1',   'Encomendas de clientes'),
    ('ENC', '2',   'Encomendas de obra'),
    ('ENC', 'D''1', 'Encomendas d''Obra especiais'),
    ('GR',  '1',   'Guias de remessa'),
    ('FAC', '1',   'Faturas'),
    ('NC',  '1',   'Notas de crédito'),
    ('DI',  '1',   'Documentos internos'),
    ('PI',  '1',   'Pedidos internos'),
    ('ECF', '1',   'Encomendas a fornecedores'),
    ('VFA', '1',   'Faturas de fornecedores'),
    ('VNC', '1',   'Notas de crédito de fornecedores'),
    ('TRF', '1',   'Transferências'),
    ('ENT', '1',   'Entradas de stock'),
    ('INV', '1',   'Inventários'),
    ('AVS', '1',   'Avisos de produção'),
    ('REQ', '1',   'Requisições');

INSERT INTO SECTORES (CODIGO, DESCR) VALUES
    ('1', 'Sede - Braga'),
    ('2', 'Delegação de Vigo');

INSERT INTO PAISES (COD, DESCR) VALUES
    ('PT', 'Portugal'),
    ('ES', 'Espanha'),
    ('FR', 'França'),
    ('GB', 'Reino Unido'),
    ('DE', 'Alemanha');

INSERT INTO CODPOST (COD, DESCR) VALUES
    ('4700-312', 'BRAGA'),
    ('4705-001', 'BRAGA'),
    ('4705-414', 'BRAGA'),
    ('4710-057', 'BRAGA'),
    ('4710-923', 'BRAGA'),
    ('4715-262', 'BRAGA'),
    ('4805-456', 'GUIMARÃES'),
    ('4805-661', 'GUIMARÃES'),
    ('3000-389', 'COIMBRA'),
    ('4000-446', 'PORTO'),
    ('4050-513', 'PORTO'),
    ('4300-428', 'PORTO'),
    ('8000-076', 'FARO'),
    ('3500-010', 'VISEU'),
    ('3800-200', 'AVEIRO'),
    ('3840-385', 'VAGOS'),
    ('4785-300', 'TROFA'),
    ('69002',    'LYON'),
    ('36202',    'VIGO'),
    ('36400',    'O PORRIÑO'),
    ('BS1 5TT',  'BRISTOL');

INSERT INTO EXPEDIR (CODIGO, DESCR) VALUES
    ('VIAT',    'Viatura própria'),
    ('TRANSP',  'Transportadora'),
    ('CLIENTE', 'Levantamento pelo cliente'),
    ('CTT',     'Correio (CTT)');

-- Customers. C002 is also a supplier under the same code; C010 is a branch of C001; C009 has no
-- documents; C'11 carries a quote in its code.
INSERT INTO CLIENTES (CODIGO, NOME, MORADA, MORADA2, LOCAL, CDPOSTAL, PAIS, NCONTRIB, IDIOMA) VALUES
    ('C001',  'Construções Ribeiro & Filhos, Lda.',        'Rua do Raio, 214',                 '',         'Braga',     '4710-923', 'PT', '503412877',     'PT'),
    ('C002',  'Alumínios do Minho, S.A.',                  'Avenida de São João de Ponte, 88', '',         'Guimarães', '4805-456', 'PT', '504998213',     ''),
    ('C003',  'Vidraria Central de Coimbra, Lda.',         'Rua da Sofia, 57',                 '',         'Coimbra',   '3000-389', 'PT', '505661020',     'PT'),
    ('C004',  'Bâtiments Lefèvre SARL',                    '12 Rue de la République',          '',         'Lyon',      '69002',    'FR', 'FR40123456789', 'FR'),
    ('C005',  'Construcciones Galicia, S.L.',              'Rúa do Príncipe, 21',              '',         'Vigo',      '36202',    'ES', 'ESB36123456',   'ES'),
    ('C006',  'Thornbury Glazing Ltd',                     '14 Harbour Road',                  'Unit 3',   'Bristol',   'BS1 5TT',  'GB', 'GB123456789',   'EN'),
    ('C007',  'Casa d''Ouro Imobiliária, Lda.',            'Rua de Santa Catarina, 402',       '3.º Esq.', 'Porto',     '4000-446', 'PT', '509876543',     'PT'),
    ('C008',  'Obras Públicas do Algarve, S.A.',           'Avenida 5 de Outubro, 10',         '',         'Faro',      '8000-076', 'PT', '500123987',     'PT'),
    ('C009',  'Sociedade Agrícola Vale Verde, Lda.',       'Quinta do Vale Verde',             '',         'Viseu',     '3500-010', 'PT', '506234111',     'PT'),
    ('C010',  'Construções Ribeiro & Filhos - Filial Porto', 'Rua de Pinto Bessa, 122',        '',         'Porto',     '4300-428', 'PT', '503412877',     'PT'),
    ('C''11', 'Estores & Companhia d''Aveiro, Lda.',       'Rua João Mendonça, 8',             '',         'Aveiro',    '3800-200', 'PT', '507445990',     'PT');

-- Whose documents an entity's documents are: every customer its own, the Porto branch C001's.
INSERT INTO CLCLIE (CODIGO, CL01) VALUES
    ('C001', 'C001'), ('C002', 'C002'), ('C003', 'C003'), ('C004', 'C004'), ('C005', 'C005'),
    ('C006', 'C006'), ('C007', 'C007'), ('C008', 'C008'), ('C009', 'C009'), ('C010', 'C001'),
    ('C''11', 'C''11');

INSERT INTO FORNEC (CODIGO, NOME, MORADA, MORADA2, LOCAL, CDPOSTAL, PAIS, NCONTRIB) VALUES
    ('F001', 'Extrusões Atlântico, S.A.',           'Zona Industrial de Vagos, Lote 12',    '', 'Vagos',      '3840-385', 'PT', '502123456'),
    ('F002', 'Vidros Float Ibérica, S.L.',          'Polígono Industrial As Gándaras, 7',   '', 'O Porriño',  '36400',    'ES', 'ESB36998877'),
    ('F003', 'Ferragens do Norte, Lda.',            'Rua da Indústria, 45',                 '', 'Trofa',      '4785-300', 'PT', '504555666'),
    ('F004', 'Tintas e Lacagens Industriais, Lda.', 'Parque Industrial de Celeirós',        '', 'Braga',      '4705-414', 'PT', '508112233'),
    ('C002', 'Alumínios do Minho, S.A.',            'Zona Industrial de Ponte, Pavilhão 7', '', 'Guimarães',  '4805-661', 'PT', '504998213');

INSERT INTO MORADAS (TPTERC, TERCEIRO, TPMORADA, MORADA) VALUES
    (2, 'C001',  'SEDE',    'Rua do Raio, 214 - 4710-923 Braga'),
    (2, 'C001',  'OBRA',    'Rua das Flores, 12 - 4700-312 Braga'),
    (2, 'C001',  'ARMAZEM', 'Zona Industrial de Celeirós, Armazém 3 - 4705-001 Braga'),
    (2, 'C002',  'SEDE',    'Avenida de São João de Ponte, 88 - 4805-456 Guimarães'),
    (2, 'C003',  'SEDE',    'Rua da Sofia, 57 - 3000-389 Coimbra'),
    (2, 'C004',  'SEDE',    '12 Rue de la République - 69002 Lyon'),
    (2, 'C005',  'SEDE',    'Rúa do Príncipe, 21 - 36202 Vigo'),
    (2, 'C006',  'SEDE',    '14 Harbour Road, Unit 3 - Bristol BS1 5TT'),
    (2, 'C007',  'SEDE',    'Rua de Santa Catarina, 402, 3.º Esq. - 4000-446 Porto'),
    (2, 'C008',  'SEDE',    'Avenida 5 de Outubro, 10 - 8000-076 Faro'),
    (2, 'C010',  'SEDE',    'Rua de Pinto Bessa, 122 - 4300-428 Porto'),
    (2, 'C''11', 'SEDE',    'Rua João Mendonça, 8 - 3800-200 Aveiro'),
    (1, 'F001',  'SEDE',    'Zona Industrial de Vagos, Lote 12 - 3840-385 Vagos'),
    (1, 'F002',  'SEDE',    'Polígono Industrial As Gándaras, 7 - 36400 O Porriño'),
    (1, 'F003',  'SEDE',    'Rua da Indústria, 45 - 4785-300 Trofa'),
    (1, 'F004',  'SEDE',    'Parque Industrial de Celeirós - 4705-414 Braga'),
    (1, 'C002',  'SEDE',    'Zona Industrial de Ponte, Pavilhão 7 - 4805-661 Guimarães');

-- Articles. MO-INST (a service) has no extension row; CX-ESP-001, ordered once, is no article.
INSERT INTO ARTIGOS (CODIGO, NOME, FAMILIA, UNIDADE, PRECO, IVA, VOLUME, CODPAUTA) VALUES
    ('CX-JAN-A45',  'Janela de batente em alumínio série 45', 'Série 45',        'UN', 385,  23, 0.35,  '76101000'),
    ('CX-JAN-C70',  'Janela de correr em alumínio série 70',  'Série 70',        'UN', 520,  23, 0.42,  '76101000'),
    ('CX-POR-A60',  'Porta de entrada em alumínio série 60',  'Série 60',        'UN', 1450, 23, 0.8,   '76101000'),
    ('CX-FAC-CW50', 'Fachada cortina CW50',                   'Fachadas',        'M2', 210,  23, 0.15,  '76101000'),
    ('VD-DUP-4164', 'Vidro duplo 4+16+4',                     'Vidro Duplo',     'M2', 42.5, 23, 0.03,  '70080020'),
    ('VD-TMP-10',   'Vidro temperado 10 mm',                  'Vidro Temperado', 'M2', 68,   23, 0.02,  '70071980'),
    ('VD-LAM-55',   'Vidro laminado 5+5',                     'Vidro Laminado',  'M2', 74,   23, 0.025, '70072180'),
    ('ES-ENR-AL',   'Estore de enrolar em alumínio',          'Estores',         'UN', 160,  23, 0.12,  '76109090'),
    ('ES-VEN-25',   'Estore veneziano 25 mm',                 'Estores',         'UN', 95,   23, 0.05,  '76109090'),
    ('GR-ALU-PROT', 'Guarda-corpos em alumínio',              'Guardas',         'M',  135,  23, 0.2,   '76109010'),
    ('FE-PUX-INOX', 'Puxador em inox',                        'Ferragens',       'UN', 18.5, 23, 0.002, '83024110'),
    ('PF-ALU-6M',   'Perfil de alumínio 6 m',                 'Perfis',          'UN', 27.8, 23, 0.01,  '76042910'),
    ('MO-INST',     'Montagem em obra',                       'Serviços',        'H',  32,   23, 0,     '');

-- Descriptions in the customers' languages; VD-TMP-10 lacks French, ES-VEN-25 English,
-- VD-LAM-55 French and Spanish.
INSERT INTO ARTIDIOM (ARTIGO, IDIOMA, DESCR) VALUES
    ('CX-JAN-A45',  'EN', 'Aluminium casement window, 45 series'),
    ('CX-JAN-A45',  'FR', 'Fenêtre à battant en aluminium, série 45'),
    ('CX-JAN-A45',  'ES', 'Ventana abatible de aluminio, serie 45'),
    ('CX-JAN-C70',  'EN', 'Aluminium sliding window, 70 series'),
    ('CX-JAN-C70',  'FR', 'Fenêtre coulissante en aluminium, série 70'),
    ('CX-JAN-C70',  'ES', 'Ventana corredera de aluminio, serie 70'),
    ('CX-POR-A60',  'EN', 'Aluminium entrance door, 60 series'),
    ('CX-POR-A60',  'FR', 'Porte d''entrée en aluminium, série 60'),
    ('CX-POR-A60',  'ES', 'Puerta de entrada de aluminio, serie 60'),
    ('CX-FAC-CW50', 'EN', 'CW50 curtain wall'),
    ('CX-FAC-CW50', 'FR', 'Mur-rideau CW50'),
    ('CX-FAC-CW50', 'ES', 'Muro cortina CW50'),
    ('VD-DUP-4164', 'EN', 'Double glazing 4+16+4'),
    ('VD-DUP-4164', 'FR', 'Double vitrage 4+16+4'),
    ('VD-DUP-4164', 'ES', 'Doble acristalamiento 4+16+4'),
    ('VD-TMP-10',   'EN', 'Tempered glass 10 mm'),
    ('VD-TMP-10',   'ES', 'Vidrio templado 10 mm'),
    ('VD-LAM-55',   'EN', 'Laminated glass 5+5'),
    ('ES-ENR-AL',   'EN', 'Aluminium roller shutter'),
    ('ES-ENR-AL',   'FR', 'Volet roulant en aluminium'),
    ('ES-ENR-AL',   'ES', 'Persiana enrollable de aluminio'),
    ('ES-VEN-25',   'FR', 'Store vénitien 25 mm'),
    ('ES-VEN-25',   'ES', 'Veneciana 25 mm'),
    ('GR-ALU-PROT', 'EN', 'Aluminium balustrade'),
    ('GR-ALU-PROT', 'FR', 'Garde-corps en aluminium'),
    ('GR-ALU-PROT', 'ES', 'Barandilla de aluminio'),
    ('FE-PUX-INOX', 'EN', 'Stainless steel handle'),
    ('FE-PUX-INOX', 'FR', 'Poignée en inox'),
    ('FE-PUX-INOX', 'ES', 'Tirador de acero inoxidable');

INSERT INTO U_ZUL_ACABAMENTOS (CODIGO, DESCRICAO) VALUES
    (0, 'Sem acabamento'),
    (1, 'Anodizado natural'),
    (2, 'Lacado branco RAL 9010'),
    (3, 'Lacado preto RAL 9005'),
    (4, 'Anodizado bronze'),
    (5, 'Imitação madeira carvalho'),
    (6, 'Lacado cinza antracite RAL 7016');

INSERT INTO U_ZUL_TRATAMENTOS (CODIGO, NOME) VALUES
    (1, 'Sem tratamento'),
    (2, 'Anodização'),
    (3, 'Lacagem'),
    (4, 'Sublimação'),
    (5, 'Têmpera');

-- "EXP  " keeps its trailing blanks.
INSERT INTO U_ZUL_CATEGORIAS (CODIGO, NOME) VALUES
    ('STD',   'Standard'),
    ('PREM',  'Premium'),
    ('OBRA',  'Obra por medida'),
    ('REP',   'Reparação'),
    ('EXP  ', 'Exportação');

INSERT INTO U_ZUL_ARTIGOS (CODIGO, COLIS, TRATAMENTO) VALUES
    ('CX-JAN-A45',  1,    3),
    ('CX-JAN-C70',  2,    2),
    ('CX-POR-A60',  1,    3),
    ('CX-FAC-CW50', 0.1,  2),
    ('VD-DUP-4164', 0.5,  1),
    ('VD-TMP-10',   0.5,  5),
    ('VD-LAM-55',   0.5,  1),
    ('ES-ENR-AL',   2,    3),
    ('ES-VEN-25',   0.5,  4),
    ('GR-ALU-PROT', 1,    2),
    ('FE-PUX-INOX', 0.25, 1),
    ('PF-ALU-6M',   0.1,  1);

-- The ERP user of the demo; the hash is libsodium's Argon2id at interactive cost.
INSERT INTO UTILIZADORES (CODIGO, NOME, PALAVRAPASSE) VALUES
    ('demo', 'Utilizador de Demonstração',
     '$argon2id$v=19$m=65536,t=2,p=1$5uAJkmTjUOlo9VgX+bK7yA$7AWK+jnTYp0yANjJUEmfGiBQavJPgcdL/xnYdFQ0OCQ');

-- Document headers ------------------------------------------------------------------------------

-- Sales orders, series 1 of this year: ENC 8 is cancelled, ENC 9 has no lines, ENC 11 has no
-- header extension row, ENC 5 was imported from the internal document DI 1/7.
INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, DATA, TPTERC, TERCEIRO, VNUMDOC, EXPEDIR, ONDEENTR,
                      MORADADSG, LOCALDSG, CDPOSTDSG, PAISDSG, DATADES, HORADES, DTCARGA, HORA, NVIAS, OBSERV) VALUES
    ('ENC', '1', 1,  {{ANO}}, '{{ANO}}-01-10 00:00:00', 2, 'C001',  'RF-0193',    'VIAT',    'OBRA',
     'Rua das Flores, 12', 'Braga', '4700-312', 'PT', '{{ANO}}-02-14 00:00:00', '09:00', '{{ANO}}-02-14 00:00:00', '07:30', 0, ''),
    ('ENC', '1', 2,  {{ANO}}, '{{ANO}}-01-22 00:00:00', 2, 'C003',  'PED-0077',   'TRANSP',  'SEDE',
     'Rua da Sofia, 57', 'Coimbra', '3000-389', 'PT', NULL, '', NULL, '', 0, 'Entregar de manhã'),
    ('ENC', '1', 3,  {{ANO}}, '{{ANO}}-02-03 00:00:00', 2, 'C004',  'BL-4471',    'TRANSP',  'SEDE',
     '8 Allée des Tilleuls', 'Lyon', '69003', 'FR', '{{ANO}}-03-24 00:00:00', '14:00', '{{ANO}}-03-20 00:00:00', '06:00', 0,
     'Documentação CMR em francês'),
    ('ENC', '1', 4,  {{ANO}}, '{{ANO}}-02-17 00:00:00', 2, 'C006',  'PO-88213',   'MAR',     'SEDE',
     'Dock Road, 3', 'Dublin', 'D01 K7W2', 'IE', '{{ANO}}-04-09 00:00:00', '11:00', '{{ANO}}-04-02 00:00:00', '08:00', 0, ''),
    ('ENC', '1', 5,  {{ANO}}, '{{ANO}}-03-02 00:00:00', 2, 'C001',  '',           'VIAT',    'OBRA',
     'Rua de Lamaçães, Lote 4', 'Braga', '4715-262', 'PT', NULL, '', NULL, '', 0,
     '## ORIGEM ##' || char(13) || char(10) || 'CLIENTE: C001 - Construções Ribeiro & Filhos, Lda.' || char(13) || char(10)
     || 'DESTINO: Rua de Lamaçães, Lote 4 4715-262'),
    ('ENC', '1', 6,  {{ANO}}, '{{ANO}}-03-09 00:00:00', 2, 'C007',  'CO-2207',    'TRANSP',  'SEDE',
     'Rua de Santa Catarina, 402', 'Porto', '4000-446', 'PT', '{{ANO}}-05-08 00:00:00', '10:30', NULL, '', 0, ''),
    ('ENC', '1', 7,  {{ANO}}, '{{ANO}}-03-21 00:00:00', 2, 'C005',  'GAL-311',    'TRANSP',  'SEDE',
     'Calle Mayor, 3', 'Vigo', '36202', 'ES', NULL, '', '{{ANO}}-05-12 00:00:00', '06:30', 0, ''),
    ('ENC', '1', 8,  {{ANO}}, '{{ANO}}-04-01 00:00:00', 2, 'C002',  '',           'VIAT',    'SEDE',
     'Avenida de São João de Ponte, 88', 'Guimarães', '4805-456', 'PT', NULL, '', NULL, '', -1,
     'Anulada a pedido do cliente'),
    ('ENC', '1', 9,  {{ANO}}, '{{ANO}}-04-08 00:00:00', 2, 'C008',  'EB-FARO-12', 'TRANSP',  'SEDE',
     'Escola EB de Faro, Rua do Alportel', 'Faro', '8000-076', 'PT', NULL, '', NULL, '', 0, 'Aguarda projeto'),
    ('ENC', '1', 10, {{ANO}}, '{{ANO}}-04-20 00:00:00', 2, 'C001',  '',           'VIAT',    'ARMAZEM',
     'Zona Industrial de Celeirós, Armazém 3', 'Braga', '4705-001', 'PT', '{{ANO}}-06-11 00:00:00', '08:00',
     '{{ANO}}-06-10 00:00:00', '16:00', 0, ''),
    ('ENC', '1', 11, {{ANO}}, '{{ANO}}-05-05 00:00:00', 2, 'C''11', '',           'CLIENTE', 'SEDE',
     'Rua João Mendonça, 8', 'Aveiro', '3800-200', 'PT', NULL, '', NULL, '', 0, ''),
    ('ENC', '1', 12, {{ANO}}, '{{ANO}}-05-18 00:00:00', 2, 'C003',  'QL-5521',    'TRANSP',  'OBRA',
     'Rua António Augusto Gonçalves', 'Coimbra', '3041-901', 'PT', '{{ANO}}-07-01 00:00:00', '09:30',
     '{{ANO}}-06-30 00:00:00', '15:00', 0, 'Hotel: entregar pela rampa de serviço'),
    -- other series of this year
    ('ENC', '2', 1,  {{ANO}}, '{{ANO}}-02-11 00:00:00', 2, 'C001',  '',           'VIAT',    'SEDE',
     'Rua de Gualtar, 300', 'Braga', '4710-057', 'PT', NULL, '', NULL, '', 0, ''),
    ('ENC', 'D''1', 1, {{ANO}}, '{{ANO}}-03-30 00:00:00', 2, 'C007', 'ART-01',    'TRANSP',  'SEDE',
     'Galeria de Arte da Ribeira', 'Porto', '4050-513', 'PT', NULL, '', NULL, '', 0, ''),
    -- series 1 of last year, with the same numbers as this year's
    ('ENC', '1', 1,  {{ANO_ANTERIOR}}, '{{ANO_ANTERIOR}}-09-12 00:00:00', 2, 'C001', '',    'VIAT',   'SEDE',
     'Rua das Sete Fontes, 40', 'Braga', '4710-923', 'PT', NULL, '', NULL, '', 0, ''),
    ('ENC', '1', 2,  {{ANO_ANTERIOR}}, '{{ANO_ANTERIOR}}-10-03 00:00:00', 2, 'C004', 'BL-3920', 'TRANSP', 'SEDE',
     '12 Rue de la République', 'Lyon', '69002', 'FR', NULL, '', NULL, '', 0, ''),
    ('ENC', '1', 3,  {{ANO_ANTERIOR}}, '{{ANO_ANTERIOR}}-11-20 00:00:00', 2, 'C003', '',    'TRANSP', 'SEDE',
     'Rua da Sofia, 57', 'Coimbra', '3000-389', 'PT', NULL, '', NULL, '', 0, ''),
    ('ENC', '1', 7,  {{ANO_ANTERIOR}}, '{{ANO_ANTERIOR}}-12-02 00:00:00', 2, 'C005', 'GAL-207', 'TRANSP', 'SEDE',
     'Rúa do Príncipe, 21', 'Vigo', '36202', 'ES', NULL, '', NULL, '', 0, '');

-- Internal documents. For C001 the import lists DI 1, 2, 3 (of the Porto branch), 5, 6 and last
-- year's DI 1; DI 7 is already converted into ENC 5 and DI 8 is cancelled.
INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, DATA, TPTERC, TERCEIRO, MORADADSG, LOCALDSG, CDPOSTDSG, PAISDSG,
                      DTCARGA, NVIAS, [CONVERT], OBSERV) VALUES
    ('DI', '1', 1, {{ANO}}, '{{ANO}}-02-02 00:00:00', 2, 'C001',  'Rua de Nogueiró, 77', 'Braga', '4715-262', 'PT',
     '{{ANO}}-02-27 00:00:00', 0, 0, 'Levantamento feito pelo Sr. Almeida'),
    ('DI', '1', 2, {{ANO}}, '{{ANO}}-02-09 00:00:00', 2, 'C001',  'Rua das Flores, 12', 'Braga', '4700-312', 'PT',
     NULL, 0, 0, 'Aguarda confirmação de medidas'),
    ('DI', '1', 3, {{ANO}}, '{{ANO}}-02-16 00:00:00', 2, 'C010',  'Rua de Pinto Bessa, 122', 'Porto', '4300-428', 'PT',
     NULL, 0, 0, ''),
    ('DI', '1', 4, {{ANO}}, '{{ANO}}-02-25 00:00:00', 2, 'C004',  '8 Allée des Tilleuls', 'Lyon', '69003', 'FR',
     NULL, 0, 0, ''),
    ('DI', '1', 5, {{ANO}}, '{{ANO}}-03-04 00:00:00', 2, 'C001',  'Rua do Raio, 214', 'Braga', '4710-923', 'PT',
     NULL, 0, 0, 'Linha anulada: estore já entregue'),
    ('DI', '1', 6, {{ANO}}, '{{ANO}}-03-06 00:00:00', 2, 'C001',  'Rua do Raio, 214', 'Braga', '4710-923', 'PT',
     NULL, 0, 0, 'Sem linhas: a completar'),
    ('DI', '1', 7, {{ANO}}, '{{ANO}}-02-20 00:00:00', 2, 'C001',  'Rua de Lamaçães, Lote 4', 'Braga', '4715-262', 'PT',
     NULL, 0, 1,
     'AGENTE: C001 - Construções Ribeiro & Filhos, Lda.' || char(13) || char(10) || 'DESTINO: ENC-1-5 emitido em 02-03-{{ANO}}'),
    ('DI', '1', 8, {{ANO}}, '{{ANO}}-03-12 00:00:00', 2, 'C001',  'Rua do Raio, 214', 'Braga', '4710-923', 'PT',
     NULL, -1, 0, 'Anulado'),
    ('DI', '1', 9, {{ANO}}, '{{ANO}}-03-15 00:00:00', 2, 'C002',  'Avenida de São João de Ponte, 88', 'Guimarães', '4805-456', 'PT',
     NULL, 0, 0, ''),
    ('DI', '1', 1, {{ANO_ANTERIOR}}, '{{ANO_ANTERIOR}}-11-05 00:00:00', 2, 'C001', 'Rua Nova de Santa Cruz, 9', 'Braga', '4710-923', 'PT',
     NULL, 0, 0, ''),
    ('PI', '1', 1, {{ANO}}, '{{ANO}}-04-22 00:00:00', 2, 'C''11', 'Rua João Mendonça, 8', 'Aveiro', '3800-200', 'PT',
     NULL, 0, 0, 'Montra da loja'),
    ('PI', '1', 2, {{ANO}}, '{{ANO}}-04-28 00:00:00', 2, 'C003',  'Rua da Sofia, 57', 'Coimbra', '3000-389', 'PT',
     NULL, 0, 0, '');

-- Other sales documents: the quotation behind a line of ENC 5, the delivery of ENC 1, the
-- invoice of ENC 2 and a credit note on it.
INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, DATA, TPTERC, TERCEIRO, EXPEDIR, MORADADSG, LOCALDSG, CDPOSTDSG, PAISDSG,
                      DTCARGA, HORA, MATRICUL, MATRICULREBOQ, DTVENC, BOMPAG, DATALANC, REFERENCE, REASON) VALUES
    ('ORC', '1', 1, {{ANO}}, '{{ANO}}-01-05 00:00:00', 2, 'C001', '',       '', '', '', '',
     NULL, '', '', '', NULL, 0, NULL, '', ''),
    ('GR',  '1', 1, {{ANO}}, '{{ANO}}-02-21 00:00:00', 2, 'C001', 'VIAT',   'Rua das Flores, 12', 'Braga', '4700-312', 'PT',
     '{{ANO}}-02-21 00:00:00', '08:00', '45-TX-12', 'L-118233', NULL, 0, NULL, '', ''),
    ('FAC', '1', 1, {{ANO}}, '{{ANO}}-03-10 00:00:00', 2, 'C003', 'TRANSP', 'Rua da Sofia, 57', 'Coimbra', '3000-389', 'PT',
     '{{ANO}}-03-05 00:00:00', '07:00', '', '', '{{ANO}}-04-09 00:00:00', 1, '{{ANO}}-03-10 00:00:00', '', ''),
    ('NC',  '1', 1, {{ANO}}, '{{ANO}}-03-25 00:00:00', 2, 'C003', '',       '', '', '', '',
     NULL, '', '', '', '{{ANO}}-03-25 00:00:00', 1, '{{ANO}}-03-25 00:00:00', 'FAC 1/1', 'Vidro partido na entrega');

-- Purchases (ECF 2 is from C002 as a supplier) and stock documents; INV has no area, AVS no
-- entity, REQ a type without area or entity.
INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, DATA, TPTERC, TERCEIRO, DTVENC, DATALANC, REFERENCE, REASON, OBSERV) VALUES
    ('ECF', '1', 1, {{ANO}}, '{{ANO}}-01-15 00:00:00', 1, 'F001', NULL, NULL, '', '', 'Perfis para a série 45'),
    ('ECF', '1', 2, {{ANO}}, '{{ANO}}-02-05 00:00:00', 1, 'C002', NULL, NULL, '', '', ''),
    ('VFA', '1', 1, {{ANO}}, '{{ANO}}-02-12 00:00:00', 1, 'F002', '{{ANO}}-03-14 00:00:00', '{{ANO}}-02-12 00:00:00', 'FT A/1882', '', ''),
    ('VNC', '1', 1, {{ANO}}, '{{ANO}}-02-28 00:00:00', 1, 'F002', NULL, '{{ANO}}-02-28 00:00:00', 'VFA 1/1', 'Chapas com defeito', ''),
    ('TRF', '1', 1, {{ANO}}, '{{ANO}}-03-01 00:00:00', 3, '',     NULL, NULL, '', '', 'Reforço do armazém de obra'),
    ('ENT', '1', 1, {{ANO}}, '{{ANO}}-01-03 00:00:00', 0, '',     NULL, NULL, '', '', ''),
    ('INV', '1', 1, {{ANO}}, '{{ANO}}-01-02 00:00:00', 0, '',     NULL, NULL, '', '', 'Inventário de abertura'),
    ('AVS', '1', 1, {{ANO}}, '{{ANO}}-04-10 00:00:00', 2, 'C008', NULL, NULL, '', '', ''),
    ('REQ', '1', 1, {{ANO}}, '{{ANO}}-04-12 00:00:00', 3, '',     NULL, NULL, '', '', '');

-- A transport note of a type the company no longer has; one of its lines went into ENC 5.
INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, DATA, AREAG, TPTERC, TERCEIRO, OBSERV) VALUES
    ('GT', '1', 3, {{ANO}}, '{{ANO}}-01-12 00:00:00', 4, 2, 'C001', 'Guia de transporte antiga');

-- Document lines --------------------------------------------------------------------------------
-- DATA is the line's delivery date. QUANT is what is still to deliver, QTDORIG what was ordered:
-- a satisfied line has QUANT 0. TPLINHA 1 is an article, 4 a text line.

INSERT INTO DOCGCLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ORDENACA, TPLINHA, ARTIGO, DESCR, DATA,
                      QUANT, QTDORIG, PRUNIT, TXDESC, LINANU, LINHAREL) VALUES
    -- ENC 1: the text line was added last but sorts second; the shutters went out on GR 1
    ('ENC', '1', 1, {{ANO}}, 1, 1, 1, 'CX-JAN-A45',  '', '{{ANO}}-02-14 00:00:00', 4,   4,   385,  0, 0, 0),
    ('ENC', '1', 1, {{ANO}}, 2, 3, 1, 'VD-DUP-4164', '', '{{ANO}}-02-14 00:00:00', 6.5, 6.5, 42.5, 0, 0, 0),
    ('ENC', '1', 1, {{ANO}}, 3, 4, 1, 'ES-ENR-AL',   '', '{{ANO}}-02-21 00:00:00', 0,   4,   160,  0, 0, 0),
    ('ENC', '1', 1, {{ANO}}, 4, 2, 4, '', 'Medidas conforme levantamento em obra', '{{ANO}}-02-14 00:00:00', 0, 0, 0, 0, 0, 0),
    -- ENC 2
    ('ENC', '1', 2, {{ANO}}, 1, 1, 1, 'CX-JAN-C70',  '', '{{ANO}}-03-05 00:00:00', 12,  12,  520,  5, 0, 0),
    ('ENC', '1', 2, {{ANO}}, 2, 2, 1, 'VD-TMP-10',   '', '{{ANO}}-03-05 00:00:00', 8.4, 8.4, 68,   0, 0, 0),
    ('ENC', '1', 2, {{ANO}}, 3, 3, 1, 'FE-PUX-INOX', '', '{{ANO}}-03-05 00:00:00', 12,  12,  18.5, 0, 0, 0),
    -- ENC 3 (French customer; no French name for the tempered glass; a discount rate left empty)
    ('ENC', '1', 3, {{ANO}}, 1, 1, 1, 'CX-POR-A60',  '', '{{ANO}}-03-20 00:00:00', 2,   2,   1450, 0,    0, 0),
    ('ENC', '1', 3, {{ANO}}, 2, 2, 1, 'CX-JAN-A45',  '', '{{ANO}}-03-20 00:00:00', 6,   6,   385,  0,    0, 0),
    ('ENC', '1', 3, {{ANO}}, 3, 3, 1, 'VD-TMP-10',   '', '{{ANO}}-03-20 00:00:00', 3,   3,   68,   NULL, 0, 0),
    -- ENC 4 (English customer; no English name for the venetian blind)
    ('ENC', '1', 4, {{ANO}}, 1, 1, 1, 'ES-VEN-25',   '', '{{ANO}}-04-02 00:00:00', 10,  10,  95,   0, 0, 0),
    ('ENC', '1', 4, {{ANO}}, 2, 2, 1, 'CX-JAN-C70',  '', '{{ANO}}-04-02 00:00:00', 3,   3,   520,  0, 0, 0),
    -- ENC 6
    ('ENC', '1', 6, {{ANO}}, 1, 1, 1, 'CX-FAC-CW50', 'Fachada cortina CW50 - alçado principal', '{{ANO}}-05-06 00:00:00', 45.5, 45.5, 210, 10, 0, 0),
    ('ENC', '1', 6, {{ANO}}, 2, 2, 1, 'GR-ALU-PROT', '', '{{ANO}}-05-06 00:00:00', 8,   8,   135,  0, 0, 0),
    -- ENC 7
    ('ENC', '1', 7, {{ANO}}, 1, 1, 1, 'CX-JAN-C70',  '', '{{ANO}}-05-12 00:00:00', 5,   5,   520,  0, 0, 0),
    ('ENC', '1', 7, {{ANO}}, 2, 2, 1, 'ES-ENR-AL',   '', '{{ANO}}-05-12 00:00:00', 5,   5,   160,  0, 0, 0),
    -- ENC 8 (cancelled document)
    ('ENC', '1', 8, {{ANO}}, 1, 1, 1, 'CX-JAN-A45',  '', '{{ANO}}-05-20 00:00:00', 3,   3,   385,  0, 0, 0),
    -- ENC 10: 3 x 2 packages, 3 x 0.5 packages, a service without characteristics, a line whose
    -- characteristics have no volume or packages, and a special frame that is no article
    ('ENC', '1', 10, {{ANO}}, 1, 1, 1, 'ES-ENR-AL',  '', '{{ANO}}-06-10 00:00:00', 3,   3,   160,  0, 0, 0),
    ('ENC', '1', 10, {{ANO}}, 2, 2, 1, 'ES-VEN-25',  '', '{{ANO}}-06-10 00:00:00', 3,   3,   95,   0, 0, 0),
    ('ENC', '1', 10, {{ANO}}, 3, 3, 1, 'MO-INST',    '', '{{ANO}}-06-10 00:00:00', 6,   6,   32,   0, 0, 0),
    ('ENC', '1', 10, {{ANO}}, 4, 4, 1, 'CX-JAN-A45', '', '{{ANO}}-06-10 00:00:00', 2,   2,   385,  0, 0, 0),
    ('ENC', '1', 10, {{ANO}}, 5, 5, 1, 'CX-ESP-001', 'Caixilho especial em arco', '{{ANO}}-06-10 00:00:00', 1, 1, 1890, 0, 0, 0),
    -- ENC 11
    ('ENC', '1', 11, {{ANO}}, 1, 1, 1, 'ES-ENR-AL',  '', '{{ANO}}-06-16 00:00:00', 7,   7,   160,  0, 0, 0),
    ('ENC', '1', 11, {{ANO}}, 2, 2, 1, 'ES-VEN-25',  '', '{{ANO}}-06-16 00:00:00', 4,   4,   95,   0, 0, 0),
    -- ENC 12: halves and fractions of units, and lines at both ends of the day
    ('ENC', '1', 12, {{ANO}}, 1, 1, 1, 'VD-LAM-55',   '', '{{ANO}}-06-30 00:00:00', 2.5, 2.5, 74,   0, 0, 0),
    ('ENC', '1', 12, {{ANO}}, 2, 2, 1, 'VD-TMP-10',   '', '{{ANO}}-06-30 12:00:00', 3.5, 3.5, 68,   0, 0, 0),
    ('ENC', '1', 12, {{ANO}}, 3, 3, 1, 'VD-DUP-4164', '', '{{ANO}}-06-30 00:00:00', 0.4, 0.4, 42.5, 0, 0, 0),
    ('ENC', '1', 12, {{ANO}}, 4, 4, 1, 'CX-JAN-A45',  '', '{{ANO}}-06-30 23:59:55', 2,   2,   385,  0, 0, 0),
    ('ENC', '1', 12, {{ANO}}, 5, 5, 1, 'CX-JAN-C70',  '', '{{ANO}}-06-01 00:00:00', 1,   1,   520,  0, 0, 0),
    -- other series of this year
    ('ENC', '2',    1, {{ANO}}, 1, 1, 1, 'CX-JAN-A45', '', '{{ANO}}-03-10 00:00:00', 1, 1, 385,  0, 0, 0),
    ('ENC', 'D''1', 1, {{ANO}}, 1, 1, 1, 'CX-POR-A60', '', '{{ANO}}-05-25 00:00:00', 1, 1, 1450, 0, 0, 0),
    -- last year
    ('ENC', '1', 1, {{ANO_ANTERIOR}}, 1, 1, 1, 'CX-JAN-C70',  '', '{{ANO_ANTERIOR}}-10-20 00:00:00', 8, 8, 505, 0, 0, 0),
    ('ENC', '1', 2, {{ANO_ANTERIOR}}, 1, 1, 1, 'CX-JAN-A45',  '', '{{ANO_ANTERIOR}}-11-15 00:00:00', 4, 4, 370, 0, 0, 0),
    ('ENC', '1', 3, {{ANO_ANTERIOR}}, 1, 1, 1, 'VD-DUP-4164', '', '{{ANO_ANTERIOR}}-12-10 00:00:00', 5, 5, 41,  0, 0, 0),
    ('ENC', '1', 7, {{ANO_ANTERIOR}}, 1, 1, 1, 'ES-ENR-AL',   '', '{{ANO_ANTERIOR}}-12-22 00:00:00', 4, 4, 155, 0, 0, 0),
    -- DI 1: the glass belongs to the window above it; the shutter has no characteristics; the
    -- handles were cancelled
    ('DI', '1', 1, {{ANO}}, 1, 1, 1, 'CX-JAN-A45',  '', '{{ANO}}-02-02 00:00:00', 3,   3,   385,  0, 0, 0),
    ('DI', '1', 1, {{ANO}}, 2, 2, 1, 'VD-DUP-4164', '', '{{ANO}}-02-02 00:00:00', 2.8, 2.8, 42.5, 0, 0, 1),
    ('DI', '1', 1, {{ANO}}, 3, 3, 1, 'ES-ENR-AL',   '', '{{ANO}}-02-02 00:00:00', 3,   3,   160,  0, 0, 0),
    ('DI', '1', 1, {{ANO}}, 4, 4, 1, 'FE-PUX-INOX', '', '{{ANO}}-02-02 00:00:00', 3,   3,   18.5, 0, 1, 0),
    -- DI 2
    ('DI', '1', 2, {{ANO}}, 1, 1, 1, 'GR-ALU-PROT', '', '{{ANO}}-02-09 00:00:00', 6,   6,   135,  0, 0, 0),
    ('DI', '1', 2, {{ANO}}, 2, 2, 1, 'FE-PUX-INOX', '', '{{ANO}}-02-09 00:00:00', 4,   4,   18.5, 0, 0, 0),
    -- DI 3
    ('DI', '1', 3, {{ANO}}, 1, 1, 1, 'CX-JAN-C70',  '', '{{ANO}}-02-16 00:00:00', 2,   2,   520,  0, 0, 0),
    ('DI', '1', 3, {{ANO}}, 2, 2, 4, '', 'Entregar na loja da Boavista', '{{ANO}}-02-16 00:00:00', 0, 0, 0, 0, 0, 0),
    -- DI 4
    ('DI', '1', 4, {{ANO}}, 1, 1, 1, 'CX-POR-A60',  '', '{{ANO}}-02-25 00:00:00', 1,   1,   1450, 0, 0, 0),
    -- DI 5: no live line
    ('DI', '1', 5, {{ANO}}, 1, 1, 1, 'ES-VEN-25',   '', '{{ANO}}-03-04 00:00:00', 2,   2,   95,   0, 1, 0),
    -- DI 8 (cancelled document)
    ('DI', '1', 8, {{ANO}}, 1, 1, 1, 'ES-VEN-25',   '', '{{ANO}}-03-12 00:00:00', 2,   2,   95,   0, 0, 0),
    -- DI 9
    ('DI', '1', 9, {{ANO}}, 1, 1, 1, 'CX-JAN-A45',  '', '{{ANO}}-03-15 00:00:00', 2,   2,   385,  0, 0, 0),
    -- DI 1 of last year
    ('DI', '1', 1, {{ANO_ANTERIOR}}, 1, 1, 1, 'ES-ENR-AL', '', '{{ANO_ANTERIOR}}-11-05 00:00:00', 2, 2, 155, 0, 0, 0),
    -- PI 1 and 2
    ('PI', '1', 1, {{ANO}}, 1, 1, 1, 'ES-ENR-AL',   '', '{{ANO}}-04-22 00:00:00', 3,   3,   160,  0, 0, 0),
    ('PI', '1', 2, {{ANO}}, 1, 1, 1, 'VD-TMP-10',   '', '{{ANO}}-04-28 00:00:00', 2,   2,   68,   0, 0, 0),
    -- ORC 1
    ('ORC', '1', 1, {{ANO}}, 1, 1, 1, 'ES-ENR-AL',  '', '{{ANO}}-01-05 00:00:00', 2,   2,   160,  0, 0, 0),
    -- NC 1
    ('NC', '1', 1, {{ANO}}, 1, 1, 1, 'VD-TMP-10', 'Vidro temperado 10 mm - substituição', '{{ANO}}-03-25 00:00:00', 1, 1, 68, 0, 0, 0),
    -- purchases
    ('ECF', '1', 1, {{ANO}}, 1, 1, 1, 'PF-ALU-6M',   '', '{{ANO}}-01-29 00:00:00', 120, 120, 27.8, 0, 0, 0),
    ('ECF', '1', 2, {{ANO}}, 1, 1, 1, 'PF-ALU-6M',   '', '{{ANO}}-02-19 00:00:00', 40,  40,  28.1, 0, 0, 0),
    ('VFA', '1', 1, {{ANO}}, 1, 1, 1, 'VD-TMP-10',   '', '{{ANO}}-02-12 00:00:00', 50,  50,  39.9, 0, 0, 0),
    ('VFA', '1', 1, {{ANO}}, 2, 2, 1, 'VD-DUP-4164', '', '{{ANO}}-02-12 00:00:00', 80,  80,  24.6, 3, 0, 0),
    ('VNC', '1', 1, {{ANO}}, 1, 1, 1, 'VD-TMP-10',   '', '{{ANO}}-02-28 00:00:00', 2,   2,   39.9, 0, 0, 0),
    -- stock; the second inventory line has a line type of no known kind
    ('TRF', '1', 1, {{ANO}}, 1, 1, 1, 'PF-ALU-6M',   '', '{{ANO}}-03-01 00:00:00', 20,  20,  0,    0, 0, 0),
    ('ENT', '1', 1, {{ANO}}, 1, 1, 1, 'FE-PUX-INOX', '', '{{ANO}}-01-03 00:00:00', 200, 200, 9.2,  0, 0, 0),
    ('INV', '1', 1, {{ANO}}, 1, 1, 1, 'PF-ALU-6M',   '', '{{ANO}}-01-02 00:00:00', 350, 350, 27.5, 0, 0, 0),
    ('INV', '1', 1, {{ANO}}, 2, 2, 7, '', 'Contagem física - armazém principal', '{{ANO}}-01-02 00:00:00', 0, 0, 0, 0, 0, 0),
    ('AVS', '1', 1, {{ANO}}, 1, 1, 4, '', 'Produção da encomenda ENC 1/9 suspensa', '{{ANO}}-04-10 00:00:00', 0, 0, 0, 0, 0, 0),
    ('REQ', '1', 1, {{ANO}}, 1, 1, 1, 'FE-PUX-INOX', '', '{{ANO}}-04-12 00:00:00', 10,  10,  0,    0, 0, 0),
    ('GT',  '1', 3, {{ANO}}, 1, 1, 1, 'GR-ALU-PROT', '', '{{ANO}}-01-12 00:00:00', 5,   5,   135,  0, 0, 0);

-- Lines taken from other documents. ENC 5 came from DI 7 (two lines, the glass related to the
-- window), from the quotation ORC 1, from a type the company no longer has (GT), and once from
-- DI 2 in a line since cancelled.
INSERT INTO DOCGCLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ORDENACA, TPLINHA, ARTIGO, DESCR, DATA,
                      QUANT, QTDORIG, PRUNIT, TXDESC, LINANU, LINHAREL, ORDOC, ORSERIE, ORNUM, ORANO, ORLINHA, [CONVERT]) VALUES
    ('ENC', '1', 5, {{ANO}}, 1, 1, 4, '', 'DI 1/7 emitido em 20-02-{{ANO}}', '{{ANO}}-03-02 00:00:00', 0, 0, 0, 0, 0, 0, '', '', 0, 0, 0, 0),
    ('ENC', '1', 5, {{ANO}}, 2, 2, 1, 'CX-JAN-A45',  '', '{{ANO}}-04-15 00:00:00', 2, 2, 385,  0, 0, 0, 'DI',  '1', 7, {{ANO}}, 1, 0),
    ('ENC', '1', 5, {{ANO}}, 3, 3, 1, 'VD-DUP-4164', '', '{{ANO}}-04-15 00:00:00', 3, 3, 42.5, 0, 0, 2, 'DI',  '1', 7, {{ANO}}, 2, 0),
    ('ENC', '1', 5, {{ANO}}, 4, 4, 1, 'ES-ENR-AL',   '', '{{ANO}}-04-15 00:00:00', 2, 2, 160,  0, 0, 0, 'ORC', '1', 1, {{ANO}}, 1, 0),
    ('ENC', '1', 5, {{ANO}}, 5, 5, 1, 'GR-ALU-PROT', '', '{{ANO}}-04-15 00:00:00', 5, 5, 135,  0, 0, 0, 'GT',  '1', 3, {{ANO}}, 1, 0),
    ('ENC', '1', 5, {{ANO}}, 6, 6, 1, 'FE-PUX-INOX', '', '{{ANO}}-04-15 00:00:00', 2, 2, 18.5, 0, 1, 0, 'DI',  '1', 2, {{ANO}}, 2, 0),
    -- DI 7, converted into ENC 5
    ('DI',  '1', 7, {{ANO}}, 1, 1, 1, 'CX-JAN-A45',  '', '{{ANO}}-02-20 00:00:00', 2, 2, 385,  0, 0, 0, '', '', 0, 0, 0, 1),
    ('DI',  '1', 7, {{ANO}}, 2, 2, 1, 'VD-DUP-4164', '', '{{ANO}}-02-20 00:00:00', 3, 3, 42.5, 0, 0, 1, '', '', 0, 0, 0, 1),
    -- GR 1 delivered the shutters of ENC 1; FAC 1 invoiced ENC 2
    ('GR',  '1', 1, {{ANO}}, 1, 1, 1, 'ES-ENR-AL',   '', '{{ANO}}-02-21 00:00:00', 4,   4,   160, 0, 0, 0, 'ENC', '1', 1, {{ANO}}, 3, 0),
    ('FAC', '1', 1, {{ANO}}, 1, 1, 1, 'CX-JAN-C70',  '', '{{ANO}}-03-10 00:00:00', 12,  12,  520, 5, 0, 0, 'ENC', '1', 2, {{ANO}}, 1, 0),
    ('FAC', '1', 1, {{ANO}}, 2, 2, 1, 'VD-TMP-10',   '', '{{ANO}}-03-10 00:00:00', 8.4, 8.4, 68,  0, 0, 0, 'ENC', '1', 2, {{ANO}}, 2, 0);

-- Sales extension rows -------------------------------------------------------------------------

-- Counter-marks of the orders and internal documents; last year's ENC 3 never got one and its
-- ENC 7 an empty one.
INSERT INTO U_ZUL_VNDCAB (TPDOC, SERIE, NNUMDOC, ANO, CONTRAMARCA) VALUES
    ('ENC', '1',    1,  {{ANO}},          'Obra Rua das Flores, 12 - Braga'),
    ('ENC', '1',    2,  {{ANO}},          'Edifício Mondego - Bloco B'),
    ('ENC', '1',    3,  {{ANO}},          'Résidence Les Tilleuls'),
    ('ENC', '1',    4,  {{ANO}},          'Harbourside Flats'),
    ('ENC', '1',    5,  {{ANO}},          'Moradia Lamaçães - Lote 4'),
    ('ENC', '1',    6,  {{ANO}},          'Casa d''Ouro - Moradia 7'),
    ('ENC', '1',    7,  {{ANO}},          'Obra Calle Mayor, 3'),
    ('ENC', '1',    8,  {{ANO}},          'Pavilhão Ponte'),
    ('ENC', '1',    9,  {{ANO}},          'Escola EB de Faro'),
    ('ENC', '1',    10, {{ANO}},          'Armazém Celeirós'),
    ('ENC', '1',    12, {{ANO}},          'Hotel Quinta das Lágrimas'),
    ('ENC', '2',    1,  {{ANO}},          'Obra Gualtar'),
    ('ENC', 'D''1', 1,  {{ANO}},          'Obra d''Arte - Galeria'),
    ('ENC', '1',    1,  {{ANO_ANTERIOR}}, 'Condomínio Sete Fontes'),
    ('ENC', '1',    2,  {{ANO_ANTERIOR}}, 'Résidence du Parc'),
    ('ENC', '1',    3,  {{ANO_ANTERIOR}}, NULL),
    ('ENC', '1',    7,  {{ANO_ANTERIOR}}, ''),
    ('DI',  '1',    1,  {{ANO}},          'Moradia Nogueiró'),
    ('DI',  '1',    3,  {{ANO}},          'Filial Porto - Loja Boavista'),
    ('DI',  '1',    4,  {{ANO}},          'Résidence Les Tilleuls'),
    ('DI',  '1',    7,  {{ANO}},          'Moradia Lamaçães - Lote 4'),
    ('DI',  '1',    1,  {{ANO_ANTERIOR}}, 'Obra Rua Nova de Santa Cruz'),
    ('PI',  '1',    1,  {{ANO}},          'Montra d''Aveiro');

-- Characteristics of the lines: finish, category, kind of alteration (1 none, 2 special,
-- 3 personalised), observations, packages and volume per unit, treatment. The line of ENC 2/1
-- names a finish and a treatment that no longer exist.
INSERT INTO U_ZUL_VNDLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ACABAMENTO, CATEGORIA, ALTERACAO, OBSPT, OBSIDIOMA,
                          COLIS, VOLUME, TRATAMENTO) VALUES
    ('ENC', '1', 1,  {{ANO}}, 1, 2, 'STD',   1, '', '', 1,    0.35,  3),
    ('ENC', '1', 1,  {{ANO}}, 2, 0, 'STD',   1, '', '', 0.5,  0.03,  1),
    ('ENC', '1', 1,  {{ANO}}, 3, 2, 'STD',   1, '', '', 2,    0.12,  3),
    ('ENC', '1', 2,  {{ANO}}, 1, 1, 'PREM',  1, '', '', 2,    0.42,  2),
    ('ENC', '1', 2,  {{ANO}}, 2, 0, 'PREM',  1, '', '', 0.5,  0.02,  5),
    ('ENC', '1', 2,  {{ANO}}, 3, 0, 'PREM',  1, '', '', 0.25, 0.002, 1),
    ('ENC', '1', 3,  {{ANO}}, 1, 6, 'EXP  ', 2, 'Porta com fechadura de 3 pontos', 'Porte avec serrure 3 points', 1, 0.8, 3),
    ('ENC', '1', 3,  {{ANO}}, 2, 6, 'EXP  ', 1, '', '', 1,    0.35,  3),
    ('ENC', '1', 3,  {{ANO}}, 3, 0, 'EXP  ', 1, '', '', 0.5,  0.02,  5),
    ('ENC', '1', 4,  {{ANO}}, 1, 5, 'EXP  ', 1, '', '', 0.5,  0.05,  4),
    ('ENC', '1', 4,  {{ANO}}, 2, 3, 'EXP  ', 3, 'Vidro fosco na casa de banho', 'Frosted glass in the bathroom', 2, 0.42, 3),
    ('ENC', '1', 5,  {{ANO}}, 2, 5, 'STD',   1, 'Puxador do lado esquerdo', '', 1, 0.35, 4),
    ('ENC', '1', 5,  {{ANO}}, 3, 0, 'STD',   1, '', '', 0.5,  0.03,  1),
    ('ENC', '1', 5,  {{ANO}}, 4, 2, 'STD',   1, '', '', 2,    0.12,  3),
    ('ENC', '1', 5,  {{ANO}}, 5, 1, 'STD',   1, '', '', 1,    0.2,   2),
    ('ENC', '1', 6,  {{ANO}}, 1, 6, 'OBRA',  3, 'Alçado conforme desenho 07/B', '', 0.1, 0.15, 2),
    ('ENC', '1', 6,  {{ANO}}, 2, 6, 'OBRA',  1, '', '', 1,    0.2,   2),
    ('ENC', '1', 7,  {{ANO}}, 1, 4, 'STD',   1, '', '', 2,    0.42,  2),
    ('ENC', '1', 7,  {{ANO}}, 2, 4, 'STD',   2, 'Caixa de estore exterior', 'Caja de persiana exterior', 2, 0.12, 3),
    ('ENC', '1', 8,  {{ANO}}, 1, 2, 'STD',   1, '', '', 1,    0.35,  3),
    ('ENC', '1', 10, {{ANO}}, 1, 2, 'REP',   1, '', '', 2,    0.12,  3),
    ('ENC', '1', 10, {{ANO}}, 2, 5, 'REP',   1, '', '', 0.5,  0.05,  4),
    ('ENC', '1', 10, {{ANO}}, 4, 2, 'REP',   1, '', '', NULL, NULL,  3),
    ('ENC', '1', 10, {{ANO}}, 5, 2, 'REP',   3, 'Arco de volta perfeita, raio 600 mm', '', 1, 0.9, 3),
    ('ENC', '1', 11, {{ANO}}, 1, 6, 'STD',   1, '', '', 2,    0.12,  3),
    ('ENC', '1', 11, {{ANO}}, 2, 5, 'STD',   1, '', '', 0.5,  0.05,  4),
    ('ENC', '1', 12, {{ANO}}, 1, 0, 'PREM',  1, 'Vidro de segurança', '', 0.5, 0.025, 1),
    ('ENC', '1', 12, {{ANO}}, 2, 0, 'PREM',  1, '', '', 0.5,  0.02,  5),
    ('ENC', '1', 12, {{ANO}}, 3, 0, 'PREM',  1, '', '', 0.5,  0.03,  1),
    ('ENC', '1', 12, {{ANO}}, 4, 1, 'PREM',  1, '', '', 1,    0.35,  2),
    ('ENC', '1', 12, {{ANO}}, 5, 1, 'PREM',  1, '', '', 2,    0.42,  2),
    ('ENC', '2',    1, {{ANO}}, 1, 9, 'STD', 1, '', '', 1,    0.35,  8),
    ('ENC', 'D''1', 1, {{ANO}}, 1, 3, 'OBRA', 2, 'Porta pivotante', '', 1, 0.8, 3),
    ('ENC', '1', 1,  {{ANO_ANTERIOR}}, 1, 1, 'STD',   1, '', '', 2,   0.42, 2),
    ('ENC', '1', 2,  {{ANO_ANTERIOR}}, 1, 6, 'EXP  ', 1, '', '', 1,   0.35, 3),
    ('ENC', '1', 3,  {{ANO_ANTERIOR}}, 1, 0, 'STD',   1, '', '', 0.5, 0.03, 1),
    ('ENC', '1', 7,  {{ANO_ANTERIOR}}, 1, 4, 'STD',   1, '', '', 2,   0.12, 3),
    ('DI',  '1', 1,  {{ANO}}, 1, 2, 'STD',   1, 'Janela da sala', '', 1, 0.35, 3),
    ('DI',  '1', 1,  {{ANO}}, 2, 0, 'STD',   1, '', '', 0.5,  0.03,  1),
    ('DI',  '1', 2,  {{ANO}}, 1, 6, 'OBRA',  1, '', '', 1,    0.2,   2),
    ('DI',  '1', 2,  {{ANO}}, 2, 0, 'OBRA',  1, '', '', 0.25, 0.002, 1),
    ('DI',  '1', 3,  {{ANO}}, 1, 4, 'STD',   1, '', '', 2,    0.42,  2),
    ('DI',  '1', 4,  {{ANO}}, 1, 6, 'EXP  ', 2, 'Porta de serviço', 'Porte de service', 1, 0.8, 3),
    ('DI',  '1', 7,  {{ANO}}, 1, 5, 'STD',   1, 'Puxador do lado esquerdo', '', 1, 0.35, 4),
    ('DI',  '1', 7,  {{ANO}}, 2, 0, 'STD',   1, '', '', 0.5,  0.03,  1),
    ('DI',  '1', 9,  {{ANO}}, 1, 2, 'STD',   1, '', '', 1,    0.35,  3),
    ('DI',  '1', 1,  {{ANO_ANTERIOR}}, 1, 2, 'STD', 1, '', '', 2, 0.12, 3),
    ('PI',  '1', 1,  {{ANO}}, 1, 6, 'STD',   1, '', '', 2,    0.12,  3);

-- Derived values ---------------------------------------------------------------------------------

UPDATE DOCGCCAB SET AREAG = (SELECT T.AREAG FROM TPDOC AS T WHERE T.CODIGO = DOCGCCAB.TPDOC)
WHERE TPDOC IN (SELECT CODIGO FROM TPDOC);

UPDATE DOCGCCAB SET
    NCONTRIB = (SELECT C.NCONTRIB FROM CLIENTES AS C WHERE C.CODIGO = DOCGCCAB.TERCEIRO),
    PAIS     = (SELECT C.PAIS FROM CLIENTES AS C WHERE C.CODIGO = DOCGCCAB.TERCEIRO),
    VENDEDOR = '1',
    PRAZOPGT = '30D',
    MODOPGT  = 'TRF',
    ONDEENV  = 'SEDE',
    ONDCOBR  = 'SEDE',
    LOCALCG  = 'Fábrica - Zona Industrial de Celeirós, Braga'
WHERE TPTERC = 2;

UPDATE DOCGCCAB SET
    NCONTRIB = (SELECT F.NCONTRIB FROM FORNEC AS F WHERE F.CODIGO = DOCGCCAB.TERCEIRO),
    PAIS     = (SELECT F.PAIS FROM FORNEC AS F WHERE F.CODIGO = DOCGCCAB.TERCEIRO),
    PRAZOPGT = '60D',
    MODOPGT  = 'TRF',
    ONDEENV  = 'SEDE',
    ONDCOBR  = 'SEDE'
WHERE TPTERC = 1;

UPDATE DOCGCCAB SET SECTOR = CASE WHEN TERCEIRO = 'C005' THEN '2' ELSE '1' END;

UPDATE DOCGCCAB SET
    OPERNEW = 'demo', DATENEW = DATA, HOURNEW = '09:15:00',
    OPERUPD = 'demo', DATEUPD = DATA, HOURUPD = '17:40:00',
    PROCNEW = CASE WHEN TPTERC = 1 THEN 'Compras' WHEN TPTERC = 2 THEN 'Vendas' ELSE 'Stocks' END,
    PROCUPD = CASE WHEN TPTERC = 1 THEN 'Compras' WHEN TPTERC = 2 THEN 'Vendas' ELSE 'Stocks' END;

-- DI 7 was last changed when ENC 5 was made from it.
UPDATE DOCGCCAB SET DATEUPD = '{{ANO}}-03-02 00:00:00', HOURUPD = '11:05:00'
WHERE TPDOC = 'DI' AND SERIE = '1' AND NNUMDOC = 7 AND ANO = {{ANO}};

UPDATE DOCGCLIN SET ARMAZEM = 'A1' WHERE TPLINHA = 1 AND ARMAZEM = '';
UPDATE DOCGCLIN SET ARMAZEM = 'A2' WHERE TPDOCUM = 'TRF';

UPDATE DOCGCLIN SET
    DESCR   = CASE WHEN DESCR = '' THEN (SELECT A.NOME FROM ARTIGOS AS A WHERE A.CODIGO = DOCGCLIN.ARTIGO) ELSE DESCR END,
    UNIDADE = (SELECT A.UNIDADE FROM ARTIGOS AS A WHERE A.CODIGO = DOCGCLIN.ARTIGO),
    IVA     = (SELECT A.IVA FROM ARTIGOS AS A WHERE A.CODIGO = DOCGCLIN.ARTIGO)
WHERE ARTIGO IN (SELECT CODIGO FROM ARTIGOS);

UPDATE DOCGCLIN SET UNIDADE = 'UN', IVA = 23 WHERE TPLINHA = 1 AND ARTIGO = 'CX-ESP-001';

-- Deliveries abroad are free of Portuguese VAT.
UPDATE DOCGCLIN SET IVA = 0
WHERE EXISTS (SELECT 1 FROM DOCGCCAB AS C
              WHERE C.TPDOC = DOCGCLIN.TPDOCUM AND C.SERIE = DOCGCLIN.SERIE AND C.NNUMDOC = DOCGCLIN.NNUMDOC
                AND C.ANO = DOCGCLIN.ANO AND C.PAIS <> 'PT');

UPDATE DOCGCLIN SET
    DESCONTO = round(QTDORIG * PRUNIT * ifnull(TXDESC, 0) / 100, 2),
    VALOR    = round(QTDORIG * PRUNIT * (1 - ifnull(TXDESC, 0) / 100), 2);

UPDATE DOCGCCAB SET
    TOTMERC = ifnull((SELECT round(sum(L.QTDORIG * L.PRUNIT), 2) FROM DOCGCLIN AS L
                      WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND L.SERIE = DOCGCCAB.SERIE AND L.NNUMDOC = DOCGCCAB.NNUMDOC
                        AND L.ANO = DOCGCCAB.ANO AND L.LINANU = 0), 0),
    DESCLIN = ifnull((SELECT sum(L.DESCONTO) FROM DOCGCLIN AS L
                      WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND L.SERIE = DOCGCCAB.SERIE AND L.NNUMDOC = DOCGCCAB.NNUMDOC
                        AND L.ANO = DOCGCCAB.ANO AND L.LINANU = 0), 0),
    TOTIVA1 = ifnull((SELECT round(sum(L.VALOR * L.IVA / 100), 2) FROM DOCGCLIN AS L
                      WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND L.SERIE = DOCGCCAB.SERIE AND L.NNUMDOC = DOCGCCAB.NNUMDOC
                        AND L.ANO = DOCGCCAB.ANO AND L.LINANU = 0), 0),
    VOLTOT  = ifnull((SELECT round(sum(L.QTDORIG * A.VOLUME), 3) FROM DOCGCLIN AS L
                      JOIN ARTIGOS AS A ON A.CODIGO = L.ARTIGO
                      WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND L.SERIE = DOCGCCAB.SERIE AND L.NNUMDOC = DOCGCCAB.NNUMDOC
                        AND L.ANO = DOCGCCAB.ANO AND L.LINANU = 0), 0);

UPDATE DOCGCCAB SET TOTDOC = round(TOTMERC - DESCLIN + TOTIVA1, 2);

UPDATE U_ZUL_VNDLIN SET
    ACABAMENTONOME = (SELECT A.DESCRICAO FROM U_ZUL_ACABAMENTOS AS A WHERE A.CODIGO = U_ZUL_VNDLIN.ACABAMENTO),
    TRATAMENTONOME = (SELECT T.NOME FROM U_ZUL_TRATAMENTOS AS T WHERE T.CODIGO = U_ZUL_VNDLIN.TRATAMENTO),
    INTRASTAT      = (SELECT A.CODPAUTA FROM ARTIGOS AS A JOIN DOCGCLIN AS L ON L.ARTIGO = A.CODIGO
                      WHERE L.TPDOCUM = U_ZUL_VNDLIN.TPDOCUM AND L.SERIE = U_ZUL_VNDLIN.SERIE
                        AND L.NNUMDOC = U_ZUL_VNDLIN.NNUMDOC AND L.ANO = U_ZUL_VNDLIN.ANO
                        AND L.NUMLINHA = U_ZUL_VNDLIN.NUMLINHA),
    DATAENTREGA    = (SELECT L.DATA FROM DOCGCLIN AS L
                      WHERE L.TPDOCUM = U_ZUL_VNDLIN.TPDOCUM AND L.SERIE = U_ZUL_VNDLIN.SERIE
                        AND L.NNUMDOC = U_ZUL_VNDLIN.NNUMDOC AND L.ANO = U_ZUL_VNDLIN.ANO
                        AND L.NUMLINHA = U_ZUL_VNDLIN.NUMLINHA),
    CONTRAMARCA    = (SELECT C.CONTRAMARCA FROM U_ZUL_VNDCAB AS C
                      WHERE C.TPDOC = U_ZUL_VNDLIN.TPDOCUM AND C.SERIE = U_ZUL_VNDLIN.SERIE
                        AND C.NNUMDOC = U_ZUL_VNDLIN.NNUMDOC AND C.ANO = U_ZUL_VNDLIN.ANO);

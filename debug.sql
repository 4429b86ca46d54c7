INSERT INTO "ORDINI"(
"NUMERO"
,
"DATA"
,
"CODICECLIENTE"
,
"CODICEPAGAMENTO"
,
"NOTE"
,
"TOTALE"
) VALUES(
'1201'
,
'2023-02-19'
,
'C00322'
,
'RB306090'
,
'Consegna entro venerdì'
,
'943.4'
)
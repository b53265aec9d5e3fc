-- Demo data: the per-diem rate of trips abroad and its currency, one row.
INSERT INTO "Egyebek" ("Napidíj", "NapidíjDevizanem") VALUES (40, 'EUR');

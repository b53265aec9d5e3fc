-- Demo data: the pallet weight (kg) the article master shows beside "Raklap súly (kg):".
INSERT INTO "SzervizParameter" ("RaklapSuly") VALUES (25);

-- Pallet weight in kilograms; read from the first row.
CREATE TABLE "SzervizParameter" (
    "RaklapSuly" DOUBLE
);

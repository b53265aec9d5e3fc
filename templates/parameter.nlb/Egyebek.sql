-- Per-diem rate and its currency, one row.
CREATE TABLE "Egyebek" (
    "Napidíj"          DOUBLE,
    "NapidíjDevizanem" TEXT(3)
);

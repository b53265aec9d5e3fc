-- Demo data: vehicles assigned to the drivers (VezetöID = PartnerID of Vezetok,
-- Rendszám = GkFrsz of Jarmuvek in Vantor.nlb).
INSERT INTO "VezetokJarmuvei" ("VezetöID", "Rendszám") VALUES
    (1, 'PKL-412'),
    (2, 'RTZ-905'),
    (3, 'MHV-237'),
    (4, 'LKD-561'),
    (5, 'NHE-774'),
    (5, 'KSF-318'),
    (6, 'SZE-129'),
    (6, 'LKD-561');

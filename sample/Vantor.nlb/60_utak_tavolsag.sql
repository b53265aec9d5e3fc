-- Demo data: route distances in km by road; the country fields hold Orszagjel codes.
INSERT INTO "UtakTavolsag" ("Honnan", "Hova", "TávolságKm", "HonnanOrszág", "HovaOrszág") VALUES
    ('Budapest', 'Győr', 121, 'HU', 'HU'),
    ('Budapest', 'Szeged', 174, 'HU', 'HU'),
    ('Budapest', 'Debrecen', 230, 'HU', 'HU'),
    ('Budapest', 'Miskolc', 182, 'HU', 'HU'),
    ('Budapest', 'Pécs', 200, 'HU', 'HU'),
    ('Budapest', 'Kecskemét', 86, 'HU', 'HU'),
    ('Budapest', 'Székesfehérvár', 66, 'HU', 'HU'),
    ('Szeged', 'Debrecen', 226, 'HU', 'HU'),
    ('Győr', 'Wien', 122, 'HU', 'AT'),
    ('Budapest', 'Wien', 243, 'HU', 'AT'),
    ('Budapest', 'Bratislava', 200, 'HU', 'SK'),
    ('Wien', 'München', 405, 'AT', 'DE');

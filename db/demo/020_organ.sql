-- The demo company. Its organisation code prefixes new keys and running
-- document numbers of the demo set.
insert into JBOrgan (OrganNO, OrganCode, OrganName, Telephone, Fax, LegMan, Address, Email, Url, Memo)
values ('001', '1111', 'Velto Demo Trading Co.', '010-5550100', '010-5550101', 'Demo Manager',
        '1 Market Street, Demo City', 'info@demo.example', 'www.demo.example',
        'Demo account book: explore freely, nothing here is real.');
GO

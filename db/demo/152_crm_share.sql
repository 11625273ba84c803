-- A share of a client by the administrator with the demo operator, in the
-- operator-change history.
insert into KHOPChange (KHOPChangeNo, ChangeDate, ClientNo, OldOpName, NewOpName, Reasons, ChangeType) values
    ('11110001', timestamp '2026-01-10 11:00:00', '1111000003', 'Administrator', 'Demo User',
     'Operator: Administrator  shared client', 'Shware');
GO

-- A bulletin of the demo operator (the administrator's are in
-- 063_bulletins.sql), and an open and a finished memo of the administrator.
insert into FZAffiche (AfficheNo, AfficheDate, AfficheMan, AfficheSubject, AfficheContent) values
    ('1111000002', localtimestamp - interval '2 days', 'Demo User', 'New price list',
     'The sales prices of the drinks change on the first of next month.');
GO
insert into FZMemory (FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator) values
    ('1111000001', localtimestamp - interval '1 day', localtimestamp + interval '10 days',
     'Call the supplier about the January order.', 0, 'Administrator'),
    ('1111000002', localtimestamp - interval '20 days', localtimestamp - interval '15 days',
     'Send the November statement to the bank.', 1, 'Administrator');
GO

-- The demo operator posts bulletins and keeps memos like everybody else.
insert into XTOPRight (UserNo, ModuleID, RightTypeNo)
select '002', m.ModuleId, r.RightTypeNo
from XTModule m, generate_series(1, 6) as r(RightTypeNo)
where m.ModuleNo in ('frmAfficheInfo', 'frmFZMemory');
GO

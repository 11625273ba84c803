-- Internal messages: one from the demo operator to the administrator, still
-- unread (it pops up when the set uses internal messages), and the
-- administrator's answer, already read.
insert into FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag, ReceiveTime) values
    ('002', '001', localtimestamp - interval '1 hour', 'Stock count',
     'The stock count of the main warehouse is finished; please audit the count bill.', 0, null),
    ('001', '002', localtimestamp - interval '1 day', 'Price list',
     'Please put the new price list on the bulletin board.', 1, localtimestamp - interval '23 hours');
GO

-- The demo operator sends messages and looks up their own.
insert into XTOPRight (UserNo, ModuleID, RightTypeNo)
select '002', m.ModuleId, 1
from XTModule m
where m.ModuleNo in ('frmOASend', 'frmQryOAMSG');
GO

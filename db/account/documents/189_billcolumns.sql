-- The line grids of the document windows are open to the column settings
-- dialog ("Set Columns" on a bill's lines): an administrator renames,
-- resizes and hides their columns. The columns a bill cannot do without
-- stay fixed (never offered there): the key, the line number, the hidden
-- keys of goods, expense items and accounts, and the cells a person types
-- or picks a line's item into (goods and expense codes, the settled bill,
-- the two accounts of a saving-and-drawing line).

update XTSqlData set ClientUseFlag = true
 where DataNo in ('SQLJHOrderDetail', 'SQLJHReORderDetail', 'SQLCKJHCheckeDetail', 'SQLJHExpenseDetail',
                  'SQLJHPayDetail', 'SQLXSOderDetail', 'SQLXSReOrderDetail', 'SQLCKXSCheckeDetail',
                  'SQLXSExpenseDetail', 'SQLXSPayDetail', 'SQLQTSaleOrderDetail', 'SQLCKInitStoreDetail',
                  'SQLCKMoveDetail', 'SQLCKOtherInOutDetail', 'SQLCKCombineDetail', 'SQLCKDepartDetail',
                  'SQLSCTakeMaterialDetail', 'SQLSCReturnMaterialDetail', 'SQLCKLoseDetail', 'SQLCKCheckeDetail',
                  'SQLCKWholeCheckDetail', 'SQLCKSaveCheckDetail', 'SQLCKAdjPriceDetail', 'SQLCWExpenseDetail',
                  'SQLCWIncomeDetail', 'SQLCWBankDetail', 'SQLSCManuOrderDetail', 'SQLSCInStoreOrderDetail');
GO

update XTSqlField f set FixFlag = true
  from XTSqlData d
 where d.DataNo = f.DataNo and d.DataType = 'Bill' and d.ClientUseFlag
   and (coalesce(f.KeyFlag, false)
        or f.SqFieldName in ('SerialNo', 'GoodsNo', 'GoodsCode', 'ExpenseNo', 'ExpenseCode', 'PayOrderNo',
                             'OutRePayType', 'OutRePayName', 'InRePayType', 'InRePayName'));
GO

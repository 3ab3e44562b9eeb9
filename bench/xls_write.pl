#!/usr/bin/perl
# Writes the .xls benchmark workbook with Spreadsheet::WriteExcel (BIFF8): 65,000 rows x 10
# columns of mixed cells (whole and decimal numbers, repeated, unique and long texts with
# quotes and non-ASCII letters, dates, currency amounts, percentages, some blank cells).
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my $path = shift or die "usage: $0 OUT.xls\n";
my $book = Spreadsheet::WriteExcel->new($path) or die "cannot create $path: $!\n";
my $sheet = $book->add_worksheet('Data');
my $date = $book->add_format(num_format => 'yyyy-mm-dd hh:mm');
my $money = $book->add_format(num_format => '$#,##0.00');
my $percent = $book->add_format(num_format => '0%');
my @words = ('alpha', 'beta', 'gamma', "Z\x{fc}rich", "\x{141}\x{f3}d\x{17a}");

for my $r (0 .. 64_999) {
    $sheet->write_number($r, 0, $r + 1);
    $sheet->write_number($r, 1, $r * 1.25);
    $sheet->write_string($r, 2, $words[$r % 5]);
    $sheet->write_string($r, 3, "item $r \x{f1}");
    $sheet->write_number($r, 4, 40_000 + $r % 3000 + 0.25, $date);
    $sheet->write_number($r, 5, -$r / 7);
    $sheet->write_string($r, 6, "A longer text with \"quotes\" and 'apostrophes', number " . ($r % 100));
    $sheet->write_number($r, 7, $r * 0.01, $money);
    $sheet->write_number($r, 8, $r % 1000) unless $r % 10 == 0;
    $sheet->write_number($r, 9, ($r % 100) / 100, $percent);
}
$book->close() or die "cannot write $path: $!\n";
